// Compiled only to build the shared precompiled headers.
namespace { [[maybe_unused]] constexpr int pchCarrier = 0; }
