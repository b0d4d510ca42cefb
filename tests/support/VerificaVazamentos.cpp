// Linked into every test program of a sanitized build: the leak check runs when the last test
// environment is torn down, after the test application is gone, instead of inside exit().
// At exit the database client's and engine's threads are still finishing their shutdown, and
// the leak checker, which stops and reads every thread, now and then crashed on one that was
// ending under it ("Tracer caught signal 11") and failed a program that had passed. Here those
// threads are idle. What is still referenced by static objects then is not a leak, as at exit.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

namespace {

class VerificaVazamentos : public ::testing::Environment {
public:
    // Registered before any other environment, so torn down after all of them.
    void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] ::testing::Environment* const registrado =
    ::testing::AddGlobalTestEnvironment(new VerificaVazamentos);

} // namespace
