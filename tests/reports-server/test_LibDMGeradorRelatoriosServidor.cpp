// The report generator through ServerLumetra (DMLib) served by the host in-process on 127.0.0.1
// over a throw-away database: the layout, its fields and the result come from the server.
#include "RemoteTestSupport.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/LibDMGeradorRelatorios.h"
#include "tests/support/AplicacaoTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lib_dm_gerador_relatorios_servidor {

using namespace Qt::StringLiterals;
using namespace remotetest;

namespace {

// A file that cannot be opened reads as empty, so a report that was never written fails the text
// comparison instead of stopping the run.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own server. The static hooks of TCvRelatorio and the pointers in Ambiente are
// shared by the whole process, so whatever SetUp redirects to this object has to be undone in
// TearDown before the object dies.
class GeradorServidor : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        s_ = std::make_unique<TServidorLumetra>();
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        Ambiente->ImpressaoCancelada = false;
        // Questions are answered by code and their text is kept; a test that expects a silent run
        // checks that Textos stayed empty.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 7;
        });
        CvPrinter()->DefineCamada(std::make_unique<TCapturaRaw>());
        CvPrinter()->TipoDocumento = 0;
        // A driver without printer codes: the file holds the text alone.
        for (QString* c : {&CvPrinter()->CodigoInicializa, &CvPrinter()->CodigoLigaCompactado,
                           &CvPrinter()->CodigoDesligaCompactado, &CvPrinter()->CodigoSeisLinhas,
                           &CvPrinter()->CodigoOitoLinhas})
            c->clear();
        // The four hooks are saved before the first one is replaced, otherwise TearDown would put
        // the test's own lambdas back.
        dialogo_ = TCvRelatorio::DialogoConfiguracao;
        salvar_ = TCvRelatorio::DialogoSalvar;
        mostra_ = TCvRelatorio::MostraArquivo;
        progresso_ = TCvRelatorio::CriaProgresso;
        // Stands for the user confirming the print dialog: file output alone, one copy. Returning
        // true is what lets the job go on.
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            c.Visualizar = false;
            c.Driver = 0; // no printer codes in the file
            c.Copias = 1;
            return true;
        };
        // Each run writes a new file.
        TCvRelatorio::DialogoSalvar = [this](const QString&, const QString&, const QString&, int) {
            // The old file goes before its name is handed out, so Le can find only the text of the
            // current run, also in a test that prints more than once.
            QFile::remove(dir_.filePath(u"relatorio.txt"_s));
            return dir_.filePath(u"relatorio.txt"_s);
        };
        TCvRelatorio::MostraArquivo = nullptr;
        TCvRelatorio::CriaProgresso = nullptr;
        // Report type 900 over the banks, with two text parameters; layout 900 prints code and
        // name of each bank in code order.
        for (const char* sql : {
                 "INSERT INTO SELECTSRELATORIOS (PK, CODIGO, DESCRICAO, TEXTOSQL, FK_FINALIDADECAMPOSMD) "
                 "VALUES (900, 900, 'BANCOS', 'Select B.PK as PK, B.CODIGOBANCO as CODIGOBANCO, "
                 "B.DESCRICAO as DESCRICAO From BANCOS B Where B.DESCRICAO <> :sNome and "
                 "B.DESCRICAO <> :sOutro', NULL)",
                 "INSERT INTO LAYOUTSCUSTOMIZADOS (PK, FK_SELECTSRELATORIOS, CODIGO, DESCRICAO, LINHASPORPOLEGADA, "
                 "FLAGSISTEMA, PAISAGEM, IMPRIMECOMPACTADO) VALUES (900, 900, 900, 'LISTA DE BANCOS', 6, 'N', "
                 "'N', 'N')",
                 "INSERT INTO ORDEMRELATORIO (PK, FK_LAYOUTSCUSTOMIZADOS, ORDEM, NOMECAMPO, QUEBRA, DESCENDENTE) "
                 "VALUES (901, 900, 1, 'CODIGOBANCO', 'N', 'N')",
                 "INSERT INTO AREASRELATORIO (PK, CODIGO, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, "
                 "ALTURALINHA, INIBESECAMPOSVAZIOS, INICIAAREAEMNOVALINHA) VALUES (902, 1, 900, 4, 1, 'S', 'S')",
                 "INSERT INTO CAMPOSRELATORIO (PK, FK_AREASRELATORIO, NOMECAMPO, LINHA, COLUNA, INTEIROS, DECIMAIS, "
                 "SEPARADORMILHAR, ZEROSAESQUERDA, ANO4DIGITOS, FK_TIPOCAMPO) "
                 "VALUES (903, 902, 'CODIGOBANCO', 1, 1, 3, 0, 'N', 'S', 'N', 2)",
                 "INSERT INTO CAMPOSRELATORIO (PK, FK_AREASRELATORIO, NOMECAMPO, LINHA, COLUNA) "
                 "VALUES (904, 902, 'DESCRICAO', 1, 6)",
                 "INSERT INTO AREASRELATORIO (PK, CODIGO, FK_LAYOUTSCUSTOMIZADOS, FK_TIPOAREARELATORIO, "
                 "ALTURALINHA, INIBESECAMPOSVAZIOS, INICIAAREAEMNOVALINHA) VALUES (905, 2, 900, 7, 1, 'S', 'S')",
                 "INSERT INTO CAMPOSRELATORIO (PK, FK_AREASRELATORIO, CALCULADONUMERICO, LINHA, COLUNA, INTEIROS, "
                 "DECIMAIS, SEPARADORMILHAR, ZEROSAESQUERDA, ANO4DIGITOS, FK_TIPOCAMPO) "
                 "VALUES (906, 905, 'QUANTOS', 1, 1, 2, 0, 'N', 'N', 'N', 2)",
                 "INSERT INTO ACUMULADORESRELATORIO (PK, FK_AREASRELATORIO, NOME, EXPRESSAOAACUMULAR, "
                 "FK_TIPOCAMPORESUMO) VALUES (907, 902, 'QUANTOS', '1', 2)",
             })
            Executa(sql);
    }
    // The hooks are put back first because some of them capture this. The child connection lib_ is
    // closed while the server behind its parent connection still exists; s_ goes last.
    void TearDown() override {
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        TCvRelatorio::DialogoSalvar = salvar_;
        TCvRelatorio::MostraArquivo = mostra_;
        TCvRelatorio::CriaProgresso = progresso_;
        DefineRespondedorDialogo(nullptr);
        Ambiente->RemoteServer = nullptr;
        lib_.Close();
        s_.reset();
    }
    // Wraps one statement in a block whose autonomous transaction commits on its own, so the row
    // is there whatever happens to the transaction Conta uses. The block then returns a single row
    // with N = 1, which is the value Conta reads back. The statement must come without a closing
    // semicolon, since the wrapper adds it. A failed ASSERT leaves only this helper, not SetUp.
    void Executa(const char* sql) {
        const QByteArray bloco =
            QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
            "; N = 1; SUSPEND; END";
        ASSERT_EQ(s_->Conta(bloco.constData()), 1) << sql;
    }

    // Declared before lib_, so that even without TearDown the connection would be destroyed ahead
    // of the server it hangs from.
    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    QTemporaryDir dir_;
    QStringList Textos;
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_;
    decltype(TCvRelatorio::DialogoSalvar) salvar_;
    decltype(TCvRelatorio::MostraArquivo) mostra_;
    decltype(TCvRelatorio::CriaProgresso) progresso_;
};

// Parameter values holding quotes and a whole statement must be compared as text. No bank has
// either name, so both <> conditions let every bank through and the tables keep their rows.
TEST_F(GeradorServidor, ParametrosHostisChegamComoLiterais) {
    const int empresas = s_->Conta("select count(*) from EMPRESAS");
    // Each entry is name=value. The first value holds further equals signs, so the name has to end
    // at the first one; cut anywhere else, sNome would not be found.
    ExecutaRelatorioCustomizado(nullptr, 900, u"Bancos"_s,
                                {u"sNome=x' or '1'='1"_s, u"sOutro=3; DELETE FROM EMPRESAS"_s}, true);
    // Layout traced: the code takes three digits with leading zeros at column 1 and the name
    // starts at column 6, hence "001", two blanks and the name. The last line is the accumulator
    // QUANTOS, which adds 1 for each bank and prints in two places without zeros: " 3". The form
    // feed ends the page.
    EXPECT_EQ(Le(dir_.filePath(u"relatorio.txt"_s)), QByteArray("001  BANCO DO BRASIL\r\n"
                                                                 "237  BRADESCO\r\n"
                                                                 "341  ITAU\r\n"
                                                                 " 3\f"));
    EXPECT_EQ(s_->Conta("select count(*) from EMPRESAS"), empresas);
    EXPECT_EQ(s_->Conta("select count(*) from BANCOS"), 3);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u'|').toStdString();
}

// Shows that the parameters really filter, and that a missing one or an unknown layout stops the
// report with an exception.
TEST_F(GeradorServidor, ParametroQueFiltraEParametroAusente) {
    // Two of the three banks are excluded by name, so one line remains and the accumulator,
    // counting printed banks and not table rows, gives " 1".
    ExecutaRelatorioCustomizado(nullptr, 900, u"Bancos"_s, {u"sNome=ITAU"_s, u"sOutro=BRADESCO"_s}, true);
    EXPECT_EQ(Le(dir_.filePath(u"relatorio.txt"_s)), QByteArray("001  BANCO DO BRASIL\r\n 1\f"));
    try {
        // The query of type 900 names both :sNome and :sOutro. With only the first supplied the
        // run has to stop and name the other, and not go on with an empty value.
        ExecutaRelatorioCustomizado(nullptr, 900, u"Bancos"_s, {u"sNome=ITAU"_s}, true);
        // Reached only when nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Parametro: sOutro não recebido."_s);
    }
    try {
        // SetUp inserts layout 900 alone, so 901 finds no layout and fails before its empty
        // parameter list matters.
        ExecutaRelatorioCustomizado(nullptr, 901, u"Bancos"_s, {}, true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"cdsLayOutCustomizado não pode ser aberto."_s);
    }
}

} // namespace

} // namespace teste_lib_dm_gerador_relatorios_servidor
