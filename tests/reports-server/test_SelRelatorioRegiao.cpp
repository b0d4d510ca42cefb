/*
 * Drives the selection forms of the region and entity-group reports from their register windows,
 * against a test server, down to the printed text. The fixture points process-wide state
 * (Ambiente, DMClient, the default data access, the form rights, the dialog answers and the
 * registered openers) at objects of its own and undoes it after each test. In the window tests a
 * click on the register's print button opens the selection as a modal window and does not return
 * until it closes. The code that works inside the selection is therefore queued on a timer before
 * the click.
 */
#include "RemoteTestSupport.h"
#include "SaidaTextoTeste.h"
#include "framework/LibAberturas.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibRespostaDialogo.h"
#include "masterdata/FCadGrupoEntidades.h"
#include "masterdata/FCadRegiao.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"
#include "reports/FSelRelatorioGrupoEntidades.h"
#include "reports/FSelRelatorioRegiao.h"
#include "reports/LibAberturasRelatorios.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_sel_relatorio_regiao {

using namespace Qt::StringLiterals;
using namespace remotetest;

namespace {

// The list reports of regions and groups through the server: regions of the company (and one of
// another company) printed to a text file with the delivered layout.
class SelRelatorioRegiao : public ::testing::Test {
protected:
    // A copy of the whole environment, taken before SetUp changes it and written back as the last
    // step of TearDown, after the objects it pointed to are gone.
    TCvAmbiente salvo_;

    // The server comes first because lib_ and dmClient_ both hold a pointer to its connection. The
    // rows are inserted before any form is built, since the region form reads its starting range
    // from them.
    void SetUp() override {
        GaranteAplicacao();
        salvo_ = *Ambiente;
        s_ = std::make_unique<TServidorLumetra>();
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        Ambiente->PkEmpresa = 1;
        Ambiente->PkGrupoEmpresas = 0;
        Ambiente->PkSistema = 3;
        Ambiente->PkUsuario = 7;
        dmClient_ = std::make_unique<TDMClient>();
        dmClient_->SCGeralFinan = &s_->Conexao();
        // The global is a bare pointer; dmClient_ keeps the ownership, so TearDown clears the
        // global before freeing the object.
        DMClient = dmClient_.get();
        DefineAcessoDadosPadrao(&AcessoDadosRemoto());
        // All five rights are granted for whatever form asks, so the buttons do not depend on
        // rights stored in the database.
        DefineLeDireitosForm([](const QString&, int, TDireitosToolBar& d) {
            d = TDireitosToolBar{true, true, true, true, true};
            return true;
        });
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 6;
        });
        Executa("INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (1, 1, 'EMPRESA TESTE')");
        Executa("INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (2, 2, 'OUTRA EMPRESA')");
        // The codes 3, 1 and 12 go in out of order, so the range 1 to 12 can come only from the
        // lowest and highest code and not from the first and last row. Code 2 lies inside that
        // range but belongs to company 2: it shows up in the report only if the company filter is
        // lost.
        Executa("INSERT INTO REGIAO (PK, CODREGIAO, DESCRICAO, FK_EMPRESAS) VALUES (1, 3, 'SUL', 1)");
        Executa("INSERT INTO REGIAO (PK, CODREGIAO, DESCRICAO, FK_EMPRESAS) VALUES (2, 1, 'NORTE', 1)");
        Executa("INSERT INTO REGIAO (PK, CODREGIAO, DESCRICAO, FK_EMPRESAS) VALUES (3, 12, 'SÃO PAULO', 1)");
        Executa("INSERT INTO REGIAO (PK, CODREGIAO, DESCRICAO, FK_EMPRESAS) VALUES (4, 2, 'LESTE', 2)");
        saida_ = std::make_unique<TSaidaTextoTeste>(dir_.filePath(u"regioes.txt"_s));
        RegistraAberturasRelatorios();
    }
    // Undoes SetUp roughly backwards. The globals are cleared before the objects behind them are
    // freed, and both users of the server's connection, lib_ and dmClient_, are finished before s_
    // is reset.
    void TearDown() override {
        RemoveAbertura(u"AbreLibCadConfigRelatorios"_s);
        RemoveAbertura(u"AbreSelRelatorioGrupoEntidades"_s);
        RemoveAbertura(u"AbreSelRelatorioRegiao"_s);
        saida_.reset();
        DefineRespondedorDialogo(nullptr);
        DefineLeDireitosForm(nullptr);
        DefineAcessoDadosPadrao(nullptr);
        DMClient = nullptr;
        lib_.Close();
        dmClient_.reset();
        s_.reset();
        *Ambiente = salvo_;
    }
    // The insert runs in an autonomous transaction, so it is committed whatever the calling
    // query's transaction does. The block returns N = 1 as proof that it got to its end. The
    // statement must not bring its own semicolon.
    void Executa(const char* sql) {
        const QByteArray bloco =
            QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
            "; N = 1; SUSPEND; END";
        ASSERT_EQ(s_->Conta(bloco.constData()), 1) << sql;
    }

    QTemporaryDir dir_;
    std::unique_ptr<TSaidaTextoTeste> saida_;
    QStringList Textos;
    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    std::unique_ptr<TDMClient> dmClient_;
};

// Checks the pieces the forms pass on, without opening a window: the name=value parameters and the
// title, where each code is filled to six digits (1 becomes 000001, 20 becomes 000020).
TEST_F(SelRelatorioRegiao, ParametrosETitulo) {
    // the menu's "C&onfigurador de &Relatórios" finds its opener
    EXPECT_TRUE(AberturaRegistrada(u"AbreLibCadConfigRelatorios"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreLibCadConfigRelatorios"_s), u"CadConfigRelatorios"_s);
    EXPECT_EQ(ParametrosSelRelatorio(5, 0, 1, 999999),
              (QStringList{u"FK_Empresas=5"_s, u"FK_GrupoEmpresas=0"_s, u"CodigoInicial=1"_s,
                           u"CodigoFinal=999999"_s}));
    EXPECT_EQ(TituloSelRelatorio(u"Relação de Regiões - Codigos de:"_s, 1, 20),
              u"Relação de Regiões - Codigos de:000001 ate:000020"_s);
    // SetUp adds no entity groups, and this form shows the full span 000000 to 999999, unlike the
    // region form below, which takes its limits from the company's rows.
    TSelRelatorioGrupoEntidades g(nullptr);
    EXPECT_EQ(g.windowTitle(), u"Seleção para Grupo Entidades"_s);
    EXPECT_EQ(g.TituloRelatorio(), u"Relação de Grupos de Entidades - Codigos de:000000 ate:999999"_s);
    TSelRelatorioRegiao r(nullptr);
    EXPECT_EQ(r.windowTitle(), u"Seleção para Relatório Tabela Região"_s);
    // the range starts on the company's first region and ends on its last
    EXPECT_EQ(r.Parametros(), (QStringList{u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=0"_s, u"CodigoInicial=1"_s,
                                           u"CodigoFinal=12"_s}));
}

// "Imprime" on the region register opens the selection; its "Imprime" prints the delivered
// layout of the company's regions to a text file.
TEST_F(SelRelatorioRegiao, ImprimeDoCadastroGeraOTexto) {
    TCadRegiao cadastro(nullptr);
    ASSERT_TRUE(cadastro.Inicializa(0));
    cadastro.show();
    bool selecaoAberta = false;
    // Queued now, run by the event loop of the modal selection that the click further down starts.
    // Queued after the click it would come too late, as the click waits for the selection to
    // close.
    QTimer::singleShot(0, [&] {
        // Any other modal window, or none, gives null here; the flag then stays false and the
        // ASSERT after the click reports it.
        auto* sel = qobject_cast<TSelRelatorioRegiao*>(QApplication::activeModalWidget());
        if (!sel) return;
        selecaoAberta = true;
        // An exception must not travel out of the timer through Qt's event loop, so it is turned
        // into a test failure here. That also lets the code go on to the cancel click.
        try {
            // Choosing the layout by key and reading it back proves that the list offers it; a key
            // that is not in the list gives 0, as the groups' test shows.
            sel->DbLCLayout->AtribuiChave(1000000013);
            EXPECT_EQ(sel->PkLayout(), 1000000013);
            sel->BtnImprime->click();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Outside the try, so it runs after a failed print too; the selection has to close for the
        // register's click to return.
        sel->BtnCancela->click();
    });
    cadastro.ToolBar->BotaoImprime->Click();
    ASSERT_TRUE(selecaoAberta);
    // A question raised while printing would have been answered unseen, so the recorded texts must
    // be empty.
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" / "_s).toStdString();
    const QByteArray gerado = saida_->Gerado();
    EXPECT_EQ(gerado, TSaidaTextoTeste::Esperado("relacao_regioes.txt", gerado));
}

// "Imprime" on the entity-group register opens the groups' selection, which lists the delivered
// layout of report 12.
TEST_F(SelRelatorioRegiao, ImprimeDoCadastroDeGruposAbreASelecao) {
    TCadGrupoEntidades cadastro(nullptr);
    ASSERT_TRUE(cadastro.Inicializa(0));
    cadastro.show();
    bool selecaoAberta = false;
    // Same arrangement as in the region test: the timer is queued first and works inside the modal
    // selection.
    QTimer::singleShot(0, [&] {
        auto* sel = qobject_cast<TSelRelatorioGrupoEntidades*>(QApplication::activeModalWidget());
        if (!sel) return;
        selecaoAberta = true;
        sel->DbLCLayout->AtribuiChave(1000000012);
        EXPECT_EQ(sel->PkLayout(), 1000000012);
        // a layout of another report is not offered
        sel->DbLCLayout->AtribuiChave(1000000013);
        EXPECT_EQ(sel->PkLayout(), 0);
        sel->BtnCancela->click();
    });
    cadastro.ToolBar->BotaoImprime->Click();
    EXPECT_TRUE(selecaoAberta);
}

} // namespace

} // namespace teste_sel_relatorio_regiao
