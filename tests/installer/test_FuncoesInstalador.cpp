#include "tools/installer/FuncoesInstalador.h"

#include "ArvoreInstalada.h"
#include "InstalacaoTeste.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
TEST(NomeSemExtensao, AteOPrimeiroPonto) {
    const std::pair<const char*, const char*> casos[] = {
        {"/opt/corvane/Server/scktsrvr.exe", "scktsrvr"}, {"a.b.exe", "a"}, {"scktsrvr", "scktsrvr"},
        {"/x.y/CorvaneBackup", "CorvaneBackup"}, {"", ""}};
    for (const auto& [a, n] : casos) EXPECT_EQ(NomeSemExtensao(QString::fromUtf8(a)), QString::fromUtf8(n)) << a;
}

TEST(LinhaExec, AspasSomenteOndePrecisa) {
    struct Caso {
        const char* programa;
        QStringList args;
        const char* linha;
    };
    const Caso casos[] = {
        {"/opt/corvane/Client/CorvaneStart", {u"Lumetra"_s}, "/opt/corvane/Client/CorvaneStart Lumetra"},
        {"/opt/Corvane Sistemas/Client/Lumetra", {}, "\"/opt/Corvane Sistemas/Client/Lumetra\""},
        {"/opt/x/p", {u"a\"b"_s, u"$HOME"_s, u"c\\d"_s, u"`x`"_s}, "/opt/x/p \"a\\\"b\" \"\\$HOME\" \"c\\\\d\" \"\\`x\\`\""},
        {"/opt/x/p", {u"100%"_s, u""_s}, "/opt/x/p 100%% \"\""},
    };
    for (const Caso& c : casos) EXPECT_EQ(LinhaExec(QString::fromUtf8(c.programa), c.args), QString::fromUtf8(c.linha));
}

TEST(CriaAtalho, EntradaDeDesktopComAsBarrasEscapadas) {
    Instalacao i;
    ASSERT_TRUE(CriaAtalho(i.A, u"/opt/a b/Lumetra"_s, u"/home/ana/Desktop"_s, u"/opt/a b"_s, u"Lumetra"_s,
                           {u"c\\d"_s}, {u"Categories=X-Corvane;"_s}, 0755));
    const QString arquivo = i.Raiz() + u"/home/ana/Desktop/Lumetra.desktop"_s;
    EXPECT_EQ(LeTudo(arquivo), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Lumetra\n"
                               "Exec=\"/opt/a b/Lumetra\" \"c\\\\\\\\d\"\nPath=/opt/a b\nTerminal=false\n"
                               "Categories=X-Corvane;\n");
    EXPECT_EQ(ListaArvore(i.Raiz()).filter(u"Lumetra.desktop"_s), QStringList{u"0755 f /home/ana/Desktop/Lumetra.desktop"_s});
}

TEST(PastaInstalacao, PadraoEDepoisAUltimaGravada) {
    Instalacao i;
    EXPECT_EQ(PastaInstalacaoInicial(i.A), u"/opt/corvane"_s);
    GravaPastaInstalacao(i.A, u"/srv/sistemas"_s);
    EXPECT_EQ(PastaInstalacaoInicial(i.A), u"/srv/sistemas"_s);
    EXPECT_TRUE(QFileInfo::exists(i.Raiz() + u"/home/ana/.config/Corvane/InstaladorCorvane.ini"_s));
}

TEST(ExecutorReal, ListaDeArgumentosSemShell) {
    // An argument that a shell would expand reaches the program as it is.
    const TResultadoComando r = ExecutorReal({u"printf"_s, {u"%s|"_s, u"$(id)"_s, u"a b;c"_s}, true, {u"X=1"_s}});
    EXPECT_TRUE(r.Iniciado);
    EXPECT_EQ(r.Codigo, 0);
    EXPECT_EQ(r.Saida, "$(id)|a b;c|");
    EXPECT_FALSE(ExecutorReal({u"/nao/existe/programa"_s, {}, true, {}}).Iniciado);
}
} // namespace
