#include "tools/launcher/CopiaArquivo.h"

#include "ArquivosTeste.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
enum class Destino { Ausente, Existe, SomenteLeitura, IgualEmTamanhoEData };

struct Caso {
    const char* nome;
    bool origemExiste;
    Destino destino;
    bool apaga, limpa, confirma, perguntaErro, ignora, somenteDiferente;
    TVarianteCopia variante;
    std::vector<uint16_t> respostas;
    bool resultado;
    const char* conteudoFinal;          // of Destino
    std::vector<const char*> perguntas;  // titles, then the start of the text after the path
    const char* erro;                   // the abort message, if any
};

const auto L = TVarianteCopia::Lancador;
const auto I = TVarianteCopia::Instalador;

const Caso kCasos[] = {
    {"origem ausente: nada a fazer", false, Destino::Existe, true, true, true, true, true, false, L, {}, true, "velho", {}, nullptr},
    {"destino ausente: copia", true, Destino::Ausente, false, false, false, false, false, false, L, {}, true, "novo!", {}, nullptr},
    {"apaga o destino: substitui sem perguntar", true, Destino::Existe, true, true, false, false, false, false, L, {}, true, "novo!", {}, nullptr},
    {"sem apagar, destino existente: falha calada", true, Destino::Existe, false, false, false, false, false, false, L, {}, false, "velho", {}, nullptr},
    {"sem apagar, pergunta do erro, Não", true, Destino::Existe, false, false, false, true, false, false, L, {rcNao}, false, "velho", {"Erro gravado"}, nullptr},
    {"sem apagar, pergunta do erro, Ignora", true, Destino::Existe, false, false, false, true, true, false, L, {rcIgnora}, true, "velho", {"Erro gravado"}, nullptr},
    {"Ignora sem o botão vale Não", true, Destino::Existe, false, false, false, true, false, false, L, {rcIgnora}, false, "velho", {"Erro gravado"}, nullptr},
    {"confirma, Não: abortado", true, Destino::Existe, true, true, true, false, false, false, L, {rcNao}, false, "velho", {"Arquivo já existe."}, "Abortado pelo usuário."},
    {"confirma, Ignora: nada copiado", true, Destino::Existe, true, true, true, false, true, false, L, {rcIgnora}, true, "velho", {"Arquivo já existe."}, nullptr},
    {"confirma, Sim: substitui", true, Destino::Existe, true, true, true, false, false, false, L, {rcSim}, true, "novo!", {"Arquivo já existe."}, nullptr},
    {"confirma sem destino: não pergunta", true, Destino::Ausente, true, true, true, false, false, false, L, {}, true, "novo!", {}, nullptr},
    {"somente se diferente, iguais: nada copiado", true, Destino::IgualEmTamanhoEData, true, true, true, false, false, true, L, {}, true, "outro", {}, nullptr},
    {"somente se diferente, outra data: copia", true, Destino::Existe, true, true, false, false, false, true, L, {}, true, "novo!", {}, nullptr},
    {"somente leitura sem limpar: falha calada", true, Destino::SomenteLeitura, true, false, false, false, false, false, L, {}, false, "velho", {}, nullptr},
    {"somente leitura sem limpar, Não", true, Destino::SomenteLeitura, true, false, false, true, false, false, L, {rcNao}, false, "velho", {"Erro alterado"}, nullptr},
    {"somente leitura, Ignora leva à cópia, que falha", true, Destino::SomenteLeitura, true, false, false, true, true, false, L, {rcIgnora, rcNao}, false, "velho", {"Erro alterado", "Erro gravado"}, nullptr},
    {"somente leitura, limpando: substitui", true, Destino::SomenteLeitura, true, true, false, true, false, false, L, {}, true, "novo!", {}, nullptr},
    {"instalador: sem a pergunta de alterar", true, Destino::SomenteLeitura, true, false, false, true, true, false, I, {rcNao}, false, "velho", {"Erro gravado"}, nullptr},
    {"Sim repete o ciclo inteiro, com a confirmação", true, Destino::Existe, false, false, true, true, false, false, I, {rcSim, rcSim, rcSim, rcNao}, false, "velho",
     {"Arquivo já existe.", "Erro gravado", "Arquivo já existe.", "Erro gravado"}, nullptr},
};

class CopiaArquivo : public testing::TestWithParam<Caso> {};

TEST_P(CopiaArquivo, SegueAsOpcoesEAsRespostas) {
    const Caso& c = GetParam();
    QTemporaryDir dir;
    const QString origem = dir.filePath(u"orig/Lumetra"_s), destino = dir.filePath(u"dest/Lumetra"_s);
    QDir().mkpath(dir.filePath(u"dest"_s));
    if (c.origemExiste) EscreveArquivo(origem, "novo!", Quando("2025-02-01 08:00:00"), 0755);
    switch (c.destino) {
    case Destino::Ausente: break;
    case Destino::Existe: EscreveArquivo(destino, "velho", Quando("2025-01-31 14:25:30")); break;
    case Destino::SomenteLeitura: EscreveArquivo(destino, "velho", Quando("2025-01-31 14:25:30"), 0444); break;
    case Destino::IgualEmTamanhoEData: EscreveArquivo(destino, "outro", Quando("2025-02-01 08:00:00")); break;
    }
    QStringList perguntas, erros;
    size_t resposta = 0;
    TDialogosCopia d;
    d.Pergunta = [&](const TPerguntaCopia& p) -> uint16_t {
        QString resumo = p.Titulo;
        if (p.Titulo == u"Erro"_s) resumo += p.Texto.contains(u"não pôde ser alterado."_s) ? u" alterado"_s : u" gravado"_s;
        EXPECT_EQ(p.Ignora, c.ignora);
        EXPECT_EQ(p.PadraoSim, p.Titulo == u"Erro"_s);
        perguntas << resumo;
        return resposta < c.respostas.size() ? c.respostas[resposta++] : uint16_t(rcNao);
    };
    d.Erro = [&](const QString& t) { erros << t; };
    const bool r = CopiaArquivoConfirmando(origem, destino, c.apaga, c.limpa, c.confirma, c.perguntaErro, c.ignora,
                                           c.somenteDiferente, d, c.variante);
    EXPECT_EQ(r, c.resultado);
    EXPECT_EQ(LeArquivo(destino), QByteArray(c.destino == Destino::Ausente && !c.origemExiste ? "<ausente>" : c.conteudoFinal));
    QStringList esperadas;
    for (const char* p : c.perguntas) esperadas << QString::fromUtf8(p);
    EXPECT_EQ(perguntas, esperadas);
    EXPECT_EQ(erros, c.erro ? QStringList{QString::fromUtf8(c.erro)} : QStringList{});
    EXPECT_EQ(resposta, c.respostas.size());
    // Nothing of the temporary files stays behind.
    EXPECT_EQ(QDir(dir.filePath(u"dest"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"Lumetra"_s});
}

INSTANTIATE_TEST_SUITE_P(Tabela, CopiaArquivo, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<Caso>& i) { return "caso" + std::to_string(i.index); });

TEST(CopiaArquivoTexto, PerguntaDeSubstituicaoComTamanhosEDatas) {
    QTemporaryDir dir;
    const QString origem = dir.filePath(u"a"_s), destino = dir.filePath(u"b"_s);
    EscreveArquivo(origem, QByteArray(5, 'x'), Quando("2025-02-01 08:00:00"));
    EscreveArquivo(destino, QByteArray(1234567, 'y'), Quando("2025-01-31 14:25:30"));
    TPerguntaCopia vista;
    TDialogosCopia d;
    d.Pergunta = [&](const TPerguntaCopia& p) {
        vista = p;
        return uint16_t(rcIgnora);
    };
    EXPECT_TRUE(CopiaArquivoConfirmando(origem, destino, true, true, true, false, true, false, d));
    EXPECT_EQ(vista.Titulo, u"Arquivo já existe."_s);
    EXPECT_EQ(vista.Tipo, 1);
    EXPECT_EQ(vista.Texto, u"Deseja substituir o arquivo \""_s + destino +
                               u"\" existente:\rTamanho:1.234.567 bytes - Data:31/01/25 - 14:25:30\r\r"
                               u"Por este ?\rTamanho:5 bytes - Data:01/02/25 - 08:00:00"_s);
}

TEST(CopiaArquivoTexto, TamanhoComPontoDeMilhar) {
    const std::pair<int64_t, const char*> casos[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {100000, "100.000"}};
    for (const auto& [n, t] : casos) EXPECT_EQ(TamanhoComMilhar(n), QString::fromLatin1(t)) << n;
}

TEST(CopiaArquivoTexto, SimNaPerguntaDeAlterarTentaDeNovo) {
    QTemporaryDir dir;
    const QString origem = dir.filePath(u"a"_s), destino = dir.filePath(u"b"_s);
    EscreveArquivo(origem, "novo!");
    EscreveArquivo(destino, "velho", {}, 0444);
    int vezes = 0;
    TDialogosCopia d;
    d.Pergunta = [&](const TPerguntaCopia& p) {
        ++vezes;
        EXPECT_EQ(p.Texto, destino + u" não pôde ser alterado.\rTentar novamente ?"_s);
        // The user closes what held the file, then retries.
        ::chmod(QFile::encodeName(destino).constData(), 0644);
        return uint16_t(rcSim);
    };
    EXPECT_TRUE(CopiaArquivoConfirmando(origem, destino, true, false, false, true, false, false, d));
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(LeArquivo(destino), "novo!");
}

TEST(SubstituicaoAtomica, GuardaOModoDoAntigoEADataDaOrigem) {
    QTemporaryDir dir;
    const QString origem = dir.filePath(u"novo/Lumetra"_s), destino = dir.filePath(u"Lumetra"_s);
    EscreveArquivo(origem, "versao 2", Quando("2025-03-10 09:30:00"), 0644);
    EscreveArquivo(destino, "versao 1", Quando("2025-01-01 10:00:00"), 0750);
    // A reader of the old file keeps reading the old content: the file is replaced, not rewritten.
    QFile aberto(destino);
    ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
    ASSERT_TRUE(SubstituiArquivo(origem, destino, true));
    EXPECT_EQ(aberto.readAll(), "versao 1");
    EXPECT_EQ(LeArquivo(destino), "versao 2");
    EXPECT_EQ(ModoArquivo(destino), 0750);
    EXPECT_EQ(CarimboArquivo(destino), Quando("2025-03-10 09:30:00"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Lumetra"_s});
}

TEST(SubstituicaoAtomica, SemOAntigoTomaOModoDaOrigem) {
    QTemporaryDir dir;
    EscreveArquivo(dir.filePath(u"a"_s), "x", {}, 0755);
    ASSERT_TRUE(SubstituiArquivo(dir.filePath(u"a"_s), dir.filePath(u"b"_s), false));
    EXPECT_EQ(ModoArquivo(dir.filePath(u"b"_s)), 0755);
}

TEST(SubstituicaoAtomica, SemSubstituirNaoTocaNoExistente) {
    QTemporaryDir dir;
    EscreveArquivo(dir.filePath(u"a"_s), "novo");
    EscreveArquivo(dir.filePath(u"b"_s), "velho");
    EXPECT_FALSE(SubstituiArquivo(dir.filePath(u"a"_s), dir.filePath(u"b"_s), false));
    EXPECT_EQ(LeArquivo(dir.filePath(u"b"_s)), "velho");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"a"_s, u"b"_s}));
}
} // namespace
