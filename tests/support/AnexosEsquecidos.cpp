// Linked into every test program: after its tests, the program fails when a database attachment,
// transaction or prepared statement of the platform's wrappers is still open. The database
// client keeps every live handle reachable to the end, so the leak check alone never sees one
// that a test (or the code under test) forgot.
//
// The counts come from the Firebird layer when the program has it; a program without it has
// nothing to count (the references are weak and stay empty).
#include "platform/firebird/LiveHandles.h"

#include <gtest/gtest.h>

namespace fb {
TLiveHandles LiveHandles() noexcept __attribute__((weak));
QString DescribeLiveHandles(const TLiveHandles& h) __attribute__((weak));
} // namespace fb

namespace {

// Looks once every environment of the program has been torn down (an environment may close a
// database shared by all the tests), before the program's result is decided.
class TAnexosEsquecidos : public ::testing::EmptyTestEventListener {
public:
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override {
        if (fb::LiveHandles == nullptr || fb::DescribeLiveHandles == nullptr) return;
        const fb::TLiveHandles vivos = fb::LiveHandles();
        if (!vivos.None())
            ADD_FAILURE() << "Ficaram abertos depois dos testes: " << fb::DescribeLiveHandles(vivos).toStdString()
                          << " (um objeto do banco de dados que ninguém fechou nem destruiu).";
    }
};

// gtest takes the listener and deletes it at the end.
[[maybe_unused]] const bool g_anexosEsquecidos = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TAnexosEsquecidos);
    return true;
}();

} // namespace
