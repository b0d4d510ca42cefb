// Linked into every test program: after its tests, the program fails when a database attachment,
// transaction or prepared statement of the platform's wrappers is still open. The database
// client keeps every live handle reachable to the end, so the leak check alone never sees one
// that a test (or the code under test) forgot.
//
// The counts come from the Firebird layer when the program has it; a program without it has
// nothing to count (the references are weak and stay empty). A server library the program loaded
// (the host loads it, as the client-side tests do) keeps a copy of the layer of its own, whose
// handles it tells through its DllLiveHandles: they are counted too.
#include "platform/firebird/LiveHandles.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <set>
#include <string>
#include <vector>

namespace fb {
TLiveHandles LiveHandles() noexcept __attribute__((weak));
QString DescribeLiveHandles(const TLiveHandles& h) __attribute__((weak));
} // namespace fb

namespace {

using TDllLiveHandles = void (*)(int* counts);

// What every library loaded in the program that tells its handles holds now.
fb::TLiveHandles HandlesDasBibliotecas() {
    std::vector<std::string> nomes;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* dados) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(dados)->emplace_back(info->dlpi_name);
            return 0;
        },
        &nomes);
    fb::TLiveHandles soma;
    std::set<void*> contadas; // a library found again through another's dependencies counts once
    for (const std::string& nome : nomes) {
        void* h = dlopen(nome.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) continue;
        if (auto f = reinterpret_cast<TDllLiveHandles>(dlsym(h, "DllLiveHandles"));
            f && contadas.insert(reinterpret_cast<void*>(f)).second) {
            int c[3] = {0, 0, 0};
            f(c);
            soma.Attachments += c[0];
            soma.Transactions += c[1];
            soma.Statements += c[2];
        }
        dlclose(h);
    }
    return soma;
}

std::string Descreve(const fb::TLiveHandles& h) {
    if (fb::DescribeLiveHandles != nullptr) return fb::DescribeLiveHandles(h).toStdString();
    // a program without the layer, whose loaded library left something open
    std::string texto;
    const auto parte = [&](int n, const char* um, const char* varios) {
        if (n == 0) return;
        if (!texto.empty()) texto += ", ";
        texto += std::to_string(n) + ' ' + (n == 1 ? um : varios);
    };
    parte(h.Attachments, "conexão com o banco", "conexões com o banco");
    parte(h.Transactions, "transação", "transações");
    parte(h.Statements, "comando preparado", "comandos preparados");
    return texto;
}

// Looks once every environment of the program has been torn down (an environment may close a
// database shared by all the tests), before the program's result is decided.
class TAnexosEsquecidos : public ::testing::EmptyTestEventListener {
public:
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) override {
        fb::TLiveHandles vivos = HandlesDasBibliotecas();
        if (fb::LiveHandles != nullptr) {
            const fb::TLiveHandles proprios = fb::LiveHandles();
            vivos.Attachments += proprios.Attachments;
            vivos.Transactions += proprios.Transactions;
            vivos.Statements += proprios.Statements;
        }
        if (vivos.None()) return;
        ADD_FAILURE() << "Ficaram abertos depois dos testes: " << Descreve(vivos)
                      << " (um objeto do banco de dados que ninguém fechou nem destruiu).";
    }
};

// gtest takes the listener and deletes it at the end.
[[maybe_unused]] const bool g_anexosEsquecidos = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TAnexosEsquecidos);
    return true;
}();

} // namespace
