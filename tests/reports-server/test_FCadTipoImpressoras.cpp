/*
 * Drives the register of printer types and the print settings dialog as clients of a running
 * server, then reads the outcome back by SQL on the server. The fixture points the global
 * environment, the client data module and the default data access at that server, and stores one
 * printer type, PK 100. A test gives the register a model name and calls AbreNoNome: a stored
 * name, in whatever capitals, must lead to toolbar state 2 on that row, an unknown one to state 1
 * on a new row. Dialog texts are collected in Textos, which is how the tests tell a silent save
 * from a refused one.
 */
#include "RemoteTestSupport.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/dataset/Field.h"
#include "reports/CvPrinter.h"
#include "reports/FCadTipoImpressoras.h"
#include "reports/FLibConfigImpressao.h"
#include "reports/TiposImpressora.h"
#include "tests/support/AplicacaoTeste.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_cad_tipo_impressoras {

using namespace Qt::StringLiterals;
using namespace remotetest;

namespace {

class CadTipoImpressoras : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        s_ = std::make_unique<TServidorLumetra>();
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        Ambiente->PkEmpresa = 1;
        dmClient_ = std::make_unique<TDMClient>();
        dmClient_->SCGeralFinan = &s_->Conexao();
        DMClient = dmClient_.get();
        DefineAcessoDadosPadrao(&AcessoDadosRemoto());
        // All five rights are granted whatever form asks, so a control found disabled in these
        // tests is not disabled for want of a right.
        DefineLeDireitosForm([](const QString&, int, TDireitosToolBar& d) {
            d = TDireitosToolBar{true, true, true, true, true};
            return true;
        });
        // The text is kept before the question is answered, so no dialog waits for a person and a
        // test can check which messages came up. The lambda holds this, so TearDown has to remove
        // it before the fixture dies.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 6;
        });
        // The cut command is stored as the readable expression, not as the bytes it stands for;
        // the dialog test expects this same text back.
        Executa("INSERT INTO TIPOIMPRESSORA (PK, FK_DRIVERIMPRESSORA, CODIGO, NOME, AVANCOESQUERDA, "
                "COMANDOCORTE) "
                "VALUES (100, 1, 1, 'EPSON TM-T20', 0, 'CHR(27) || \"m\"')");
    }
    // The globals are cleared first, while what they point to still exists. The server goes last
    // because lib_ and dmClient_ both hold a raw pointer to its connection.
    void TearDown() override {
        DefineRespondedorDialogo(nullptr);
        DefineLeDireitosForm(nullptr);
        DefineAcessoDadosPadrao(nullptr);
        Ambiente->RemoteServer = nullptr;
        DMClient = nullptr;
        lib_.Close();
        dmClient_.reset();
        s_.reset();
    }
    // Conta reads a number from a query, so the statement is wrapped in a block that returns one
    // row with N = 1. The autonomous transaction commits by itself, which makes the row visible to
    // other transactions. The text must be a single statement without a closing semicolon, as the
    // wrapper adds it.
    void Executa(const char* sql) {
        const QByteArray bloco =
            QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
            "; N = 1; SUSPEND; END";
        ASSERT_EQ(s_->Conta(bloco.constData()), 1) << sql;
    }
    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    std::unique_ptr<TDMClient> dmClient_;
    QStringList Textos;
};

// The fixture inserts no driver, so these rows come with the database. The other tests rely on
// them when they use drivers 1 and 7 as foreign keys.
TEST_F(CadTipoImpressoras, SementeDosDriversDeUmAOito) {
    EXPECT_EQ(s_->Conta("select count(*) from DRIVERIMPRESSORA where PK between 1 and 8 and CODIGO = PK"), 8);
}

TEST_F(CadTipoImpressoras, NomeEmOutraCaixaEditaOTipoExistente) {
    TCadTipoImpressoras f(nullptr);
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    f.NomeTipoImpressora = u"Epson TM-t20"_s;
    f.AbreNoNome();
    EXPECT_EQ(f.ToolBar->Estado, 2);
    EXPECT_EQ(f.cds()->FieldByName(u"PK"_s)->AsInteger(), 100);
    EXPECT_EQ(f.LblDriver->text(), u"Texto ESC/P (matricial e bobina)"_s);
    EXPECT_TRUE(f.DbECComandoCorte->isEnabled()); // driver 1
    // Driver 1 takes a cut command but no left feed; driver 7, in the next test, is the reverse.
    EXPECT_FALSE(f.DbENAvancoEsquerda->isEnabled());
    f.grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CadTipoImpressoras.png"));
}

TEST_F(CadTipoImpressoras, NomeNovoComecaUmTipo) {
    TCadTipoImpressoras f(nullptr);
    ASSERT_TRUE(f.Inicializa(0));
    f.show();
    f.NomeTipoImpressora = u"Generic PCL Laser"_s;
    f.AbreNoNome();
    ASSERT_EQ(f.ToolBar->Estado, 1);
    EXPECT_EQ(f.cds()->FieldByName(u"NOME"_s)->AsString(), u"Generic PCL Laser"_s);
    // A new row starts with a left feed of 6 even while its control is disabled, because no driver
    // has been chosen yet.
    EXPECT_EQ(f.cds()->FieldByName(u"AVANCOESQUERDA"_s)->AsInteger(), 6);
    EXPECT_FALSE(f.DbENAvancoEsquerda->isEnabled());
    EXPECT_FALSE(f.DbECComandoCorte->isEnabled());
    // The field is set directly, without touching a control, so the form has to follow the data
    // when it enables the left feed.
    f.cds()->FieldByName(u"FK_DRIVERIMPRESSORA"_s)->SetAsInteger(7);
    EXPECT_TRUE(f.DbENAvancoEsquerda->isEnabled());
    EXPECT_FALSE(f.DbECComandoCorte->isEnabled());
    f.cds()->FieldByName(u"CODIGO"_s)->SetAsInteger(2);
    f.ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(s_->Conta("select count(*) from TIPOIMPRESSORA where NOME = 'Generic PCL Laser' and "
                        "FK_DRIVERIMPRESSORA = 7 and AVANCOESQUERDA = 6"),
              1);
}

TEST_F(CadTipoImpressoras, MenuDePresetsNaOrdem) {
    TCadTipoImpressoras f(nullptr);
    QStringList nomes;
    // Inicializa is not called here: the menu must be complete once the form is constructed.
    for (QAction* a : f.MenuComandoCorte->actions())
        nomes << a->text();
    EXPECT_EQ(nomes, (QStringList{u"Elgin"_s, u"Epson"_s, u"Daruma"_s, u"Bematech"_s, u"DieBold / Mecaf"_s,
                                  u"Genérico Corte Total"_s, u"Genérico Corte Parcial"_s}));
}

TEST_F(CadTipoImpressoras, ConsultaDoDialogoPeloServidor) {
    auto c = std::make_unique<TCapturaRaw>();
    c->Impressoras = {{u"termica"_s, u"epson tm-t20"_s, u"Caixa"_s, true}};
    // The captured layer is handed over before the dialog exists, so that the dialog finds this
    // one printer when it looks.
    CvPrinter()->DefineCamada(std::move(c));
    TLibConfigImpressao d;
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.LblDriver->text(), u"Texto ESC/P (matricial e bobina)"_s);
    EXPECT_EQ(d.DriverAtual, 1);
    EXPECT_EQ(d.ComandoCorteAtual, u"CHR(27) || \"m\""_s);
}

// "Define Driver" on a printer whose model is the stored name in other capitals opens the register
// on that type, in edit mode.
TEST_F(CadTipoImpressoras, DefineDriverDoDialogoEditaOTipoExistente) {
    auto c = std::make_unique<TCapturaRaw>();
    c->Impressoras = {{u"termica"_s, u"epson tm-t20"_s, u"Caixa"_s, true}};
    CvPrinter()->DefineCamada(std::move(c));
    TLibConfigImpressao d;
    d.show();
    QApplication::processEvents();
    int estado = -1, pk = -1;
    QString titulo;
    // The click below returns only after the modal register closes, so the register has to be
    // inspected from a timer. The function arms itself again every 20 ms until the active modal
    // widget is the register and its state has left 0. It captures locals by reference, which
    // holds because they outlive the click.
    std::function<void()> observa = [&] {
        auto* f = qobject_cast<TCadTipoImpressoras*>(QApplication::activeModalWidget());
        if (!f || f->ToolBar->Estado == 0) {
            QTimer::singleShot(20, observa);
            return;
        }
        estado = f->ToolBar->Estado;
        pk = f->cds()->FieldByName(u"PK"_s)->AsInteger();
        titulo = f->windowTitle();
        f->ToolBar->BotaoCancela->Click();
        f->close();
    };
    QTimer::singleShot(0, observa);
    d.BtnDefineDriver->click();
    EXPECT_EQ(estado, 2);
    EXPECT_EQ(pk, 100);
    EXPECT_EQ(titulo, u"Tipo Impressora - Alteração"_s);
    EXPECT_EQ(s_->Conta("select count(*) from TIPOIMPRESSORA"), 1); // no second type
}

// Two stations define the driver of one printer not yet registered, each as its printer spells the
// model: both registers open a new type of that name; the first saves, the second is refused with
// the register's message and keeps its row to be cancelled; the dialog's lookup finds one type.
TEST_F(CadTipoImpressoras, DuasEstacoesDefinemODriverDaMesmaImpressora) {
    TCadTipoImpressoras a(nullptr), b(nullptr);
    int codigo = 10;
    // Both forms look the name up before either saves, so both find nothing and reach state 1.
    // Codes are handed out by ++codigo from 10: a gets 11 and b gets 12.
    for (auto [f, nome] : {std::pair{&a, u"Bematech MP-4200"_s}, std::pair{&b, u"BEMATECH mp-4200"_s}}) {
        ASSERT_TRUE(f->Inicializa(0));
        f->show();
        f->NomeTipoImpressora = nome;
        f->AbreNoNome();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"CODIGO"_s)->SetAsInteger(++codigo);
        f->cds()->FieldByName(u"FK_DRIVERIMPRESSORA"_s)->SetAsInteger(1);
    }
    QTest::mouseClick(a.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" / "_s).toStdString();
    QTest::mouseClick(b.ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(u"Já existe um Tipo Impressora com este nome (talvez gravado agora em outra "
                                "estação). Cancele e abra o tipo existente para alterá-lo."_s))
        << Textos.join(u" / "_s).toStdString();
    EXPECT_EQ(s_->Conta("select count(*) from TIPOIMPRESSORA where upper(NOME) = 'BEMATECH MP-4200'"), 1);
    // Code 11 shows that the surviving row is the one from a, not a row overwritten by b.
    EXPECT_EQ(s_->Conta("select CODIGO from TIPOIMPRESSORA where upper(NOME) = 'BEMATECH MP-4200'"), 11);
}

} // namespace

} // namespace teste_f_cad_tipo_impressoras
