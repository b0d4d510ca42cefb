// Linked into every test program of a sanitized build: options of the address sanitizer that
// hold however the program is run (the sanitized script, ctest, by hand); options given in
// ASAN_OPTIONS come after these and win.
//
// intercept_tls_get_addr=0: the runtime of this compiler takes a thread's dynamic TLS block
// for one laid out by a glibc older than 2.25 whenever the block happens to start 16 bytes
// into a page, and reads two words before it as the block's bounds. The leak check then scans
// that made-up range and crashes ("Tracer caught signal 11") in programs that passed, now and
// then, most often where the database client's threads have TLS of loaded modules. Without the
// interception, the dynamic TLS blocks are still found as heap blocks reachable from the
// threads, so nothing they hold is taken for a leak.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
