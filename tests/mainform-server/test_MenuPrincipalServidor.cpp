// The main form after a real start-up against ServerLumetra: the selected company's financial
// configuration enables the items that depend on it, the alerts of the database fill the grid and
// the company's picture replaces the default logo.
#include "InicializacaoTeste.h"
#include "RemoteTestSupport.h"

#include "client/FLibSenhaEntrada.h"
#include "client/FMenuPrincipalFinan.h"
#include "framework/LibAberturas.h"
#include "client/LibDadosMenuPrincipalServidor.h"
#include "client/LibInicializacao.h"
#include "client/MenuPrincipalItens.h"
#include "db/forms/FormsSistema.h"
#include "components/CLibDbGrid.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesImagens.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/remote/Transport.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// An 8 x 8 red picture as the desktop program stores it (a bitmap file).
QByteArray BitmapVermelho() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "BMP");
    return bytes;
}

// The rows of the test: two companies (the first with a picture and a financial configuration,
// the second with neither), the test login's user as a general supervisor, payables of the first
// company (two overdue, one due today, one paid late) and an overdue receivable of the second,
// which raises no alert. Written in a transaction of their own so that they stay.
QByteArray DadosTeste() {
    const QByteArray imagem = BitmapVermelho().toHex();
    return "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN "
           "INSERT INTO IMAGENS (PK, CODIGO, DESCRICAO, IMAGEM) VALUES (50, 50, 'LOGO MATRIZ', x'" +
           imagem +
           "'); "
           "INSERT INTO EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ, FK_IMAGENS) "
           "  VALUES (1, 1, 'LUMETRA DEMONSTRACAO COMERCIO LTDA', 'LUMETRA DEMO', 50); "
           "INSERT INTO EMPRESAS (PK, CODIGO, NOME, NOMEREDUZ) VALUES (2, 2, 'LUMETRA FILIAL', 'LUMETRA "
           "FILIAL'); "
           "UPDATE OR INSERT INTO USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) VALUES (7, "
           "'ANA', 7, "
           "'S', 'S') MATCHING (PK); "
           "INSERT INTO CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, UTILIZACLASSFINANCEIRA, "
           "UTILIZARATEIOCENTROCUSTO, "
           "  UTILIZARATEIOAREAS, APROVACAOTITULOSPAGAR, USANOTAEMPENHO, USAPREVISAOCLASSFINANCEIRAXCC) "
           "  VALUES (1, 1, 'S', 'S', 'N', 'S', 's', 'N'); "
           "INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL, "
           "DOCUMENTO) "
           "  VALUES (1, 1, 'P', CURRENT_DATE - 60, 400, 'FAT 1'); "
           "INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, DATAVENCIMENTO, "
           "VALORPARCELA, "
           "  NUMERODAPARCELA) VALUES (1, 1, 'FAT 1/1', CURRENT_DATE - 30, 100, 1); "
           "INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, DATAVENCIMENTO, "
           "VALORPARCELA, "
           "  NUMERODAPARCELA) VALUES (2, 1, 'FAT 1/2', CURRENT_DATE - 1, 100, 2); "
           "INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, DATAVENCIMENTO, "
           "VALORPARCELA, "
           "  NUMERODAPARCELA) VALUES (3, 1, 'FAT 1/3', CURRENT_DATE, 100, 3); "
           "INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, DATAVENCIMENTO, "
           "VALORPARCELA, "
           "  NUMERODAPARCELA) VALUES (4, 1, 'FAT 1/4', CURRENT_DATE - 10, 100, 4); "
           "INSERT INTO HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, DATA) "
           "  VALUES (4, 10, CURRENT_DATE - 5); "
           "INSERT INTO TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATAEMISSAO, VALORTOTAL, "
           "DOCUMENTO) "
           "  VALUES (2, 2, 'R', CURRENT_DATE - 60, 100, 'NF 9'); "
           "INSERT INTO PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, DOCUMENTOPARCELA, DATAVENCIMENTO, "
           "VALORPARCELA, "
           "  NUMERODAPARCELA) VALUES (5, 2, 'NF 9/1', CURRENT_DATE - 30, 100, 1); "
           "END N = 1; SUSPEND; END";
}

class MenuServidor : public TesteInicializacao {
protected:
    static void SetUpTestSuite() {
        AplicacaoTeste();
        servidor = new remotetest::TServidorLumetra;
        dadosGravados = servidor->Conta(DadosTeste().constData()) == 1;
    }
    static void TearDownTestSuite() {
        delete DMClient;
        DMClient = nullptr;
        delete servidor;
        servidor = nullptr;
    }
    void SetUp() override {
        TesteInicializacao::SetUp();
        ASSERT_TRUE(dadosGravados);
        TTlsOptions tls;
        tls.TrustedCertificateFile = remotetest::Certificate().Cert;
        DefineTlsCliente(tls);
        // The server's own callbacks, but for the test server's login check ("ana"), which
        // stands for the framework module's, and the company right that goes with it.
        DadosSeguranca() = DadosSegurancaServidor();
        DadosSeguranca().ConfereUsuario = [](int, const QString& nome, const QString& senha) {
            TDireitoSistema d;
            d.PkUsuario = DMClient->Login(nome, senha.toLower());
            d.DireitoSistema = true;
            return d;
        };
        DadosSeguranca().DireitoEmpresa = [](int, int, int) { return true; };
        // Every command counts as available: only the company and its configuration decide.
        for (const TDefItemMenu& d : DefinicaoMenuPrincipal())
            if (!d.Abertura.isEmpty())
                RegistraAbertura(d.Abertura, [](QWidget*, const QVariantList&) { return QVariant(); });
        GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
        GravaIni(u"Server"_s, u"PortaServer"_s, QString::number(servidor->Porta()));
        GravaIni(u"Client"_s, u"EmpresaSelecionada"_s, u"1"_s);
    }
    void TearDown() override {
        LimpaAberturas();
        TesteInicializacao::TearDown();
    }

    // The main form shown as the program shows it: start-up, login of "ana", company 1.
    void Inicia(TFMenuPrincipalLumetra& form) {
        RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
            auto& f = static_cast<TLibSenhaEntrada&>(d);
            f.EdNomeUsuario->setText(u"ANA"_s);
            f.EdSenha->setText(u"SEGREDO"_s);
            f.BtnOk->click();
            return f.LoginAceito ? QDialog::Accepted : QDialog::Rejected;
        });
        PreparaMenuPrincipal(form);
        form.resize(1000, 700);
        form.show();
        QElapsedTimer t;
        t.start();
        while (!RespostasForm.empty() && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        ASSERT_TRUE(RespostasForm.empty());
        ASSERT_FALSE(form.FechaSemConfirmar);
        ASSERT_EQ(Ambiente->PkUsuario, 7);
        ASSERT_EQ(Ambiente->PkEmpresa, 1);
        ASSERT_NE(Ambiente->RemoteServer, nullptr);
    }
    static void Fecha(TFMenuPrincipalLumetra& form) {
        form.FechaSemConfirmar = true;
        form.close();
    }

    static remotetest::TServidorLumetra* servidor;
    static bool dadosGravados;
};
remotetest::TServidorLumetra* MenuServidor::servidor = nullptr;
bool MenuServidor::dadosGravados = false;

struct CasoItem {
    const char* item;
    bool habilitado;
};

void ConfereItens(TFMenuPrincipalLumetra& form, std::initializer_list<CasoItem> casos, const char* quando) {
    for (const CasoItem& c : casos) {
        QAction* a = form.Item(QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        EXPECT_EQ(a->isEnabled(), c.habilitado) << c.item << " " << quando;
    }
}

TEST_F(MenuServidor, ConfiguracaoDaEmpresaHabilitaOsItens) {
    TFMenuPrincipalLumetra form;
    Inicia(form);
    // Company 1: classification "S", cost centres "S", areas "N", payables approval "S",
    // receivables approval absent, commitment notes "s" (lower case is not yes).
    ConfereItens(form,
                 {{"imCadClassificacaooFinanceira", true},
                  {"imSaldoClassificacaoFinanceira", true},
                  {"imCadCentroCusto", true},
                  {"imClassificacaoFinanceiraXCentrodeCusto", true},
                  {"imCadAreas", false},
                  {"ImCadNivelAreas", false},
                  {"imClassificacaoFinanceiraXAreas", false},
                  {"imPrevisaoOrcamentariaClassifFinanceiraXCC", false},
                  {"imAprovacaoTitulosPagar", true},
                  {"imAprovacaoTitulosReceber", false},
                  {"imNotasDeEmpenhoPagar", false},
                  {"imIntegracaoContabil", false}},
                 "empresa 1");
    // Company 2 has no configuration row: everything that depends on it is off.
    DadosSeguranca().SetPkEmpresa(2);
    ASSERT_EQ(Ambiente->PkEmpresa, 2);
    form.HabilitaMenusConfiguracao();
    ConfereItens(form,
                 {{"imCadClassificacaooFinanceira", false},
                  {"imCadCentroCusto", false},
                  {"imClassificacaoFinanceiraXCentrodeCusto", false},
                  {"imAprovacaoTitulosPagar", false},
                  {"imCadEmpresas", true}},
                 "empresa 2");
    Fecha(form);
}

TEST_F(MenuServidor, AlertasDoBancoNaGradeEGradeOcultaSemAlertas) {
    TFMenuPrincipalLumetra form;
    Inicia(form);
    TClientDataSet& cds = form.cdsAlertasSistema();
    ASSERT_TRUE(cds.Active());
    struct Alerta {
        int empresa;
        const char* nome;
        int alerta;
        const char* texto;
    };
    const Alerta esperados[] = {
        {1, "LUMETRA DEMO", 4, "1 parcela a pagar vence hoje."},
        {1, "LUMETRA DEMO", 5, "2 parcelas a pagar vencidas."},
    };
    ASSERT_EQ(cds.RecordCount(), 2);
    cds.First();
    for (const Alerta& e : esperados) {
        EXPECT_EQ(cds.FieldByName(u"IFK_EMPRESAS")->AsInteger(), e.empresa);
        EXPECT_EQ(cds.FieldByName(u"SNOMEEMPRESA")->AsString(), QString::fromLatin1(e.nome));
        EXPECT_EQ(cds.FieldByName(u"IPKALERTA")->AsInteger(), e.alerta);
        EXPECT_EQ(cds.FieldByName(u"SALERTA")->AsString(), QString::fromLatin1(e.texto));
        cds.Next();
    }
    EXPECT_TRUE(form.DBGAlertasSistema->isVisible());
    // trunc(3 x 16.5) + 20, the logo being further down.
    EXPECT_EQ(form.DBGAlertasSistema->height(), 69);

    // The key the client sends does not choose whose alerts come: the connection's user's do.
    Ambiente->PkUsuario = 9999;
    form.AtualizaAlertas();
    EXPECT_EQ(cds.RecordCount(), 2);
    Ambiente->PkUsuario = 7;
    // A user with no company has no alert: the grid goes away.
    const auto supervisor = [](const char* sn) {
        return servidor->Conta((QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS "
                                          "TRANSACTION DO UPDATE USUARIOS SET SUPERVISORGERAL = '") +
                                sn + "' WHERE PK = 7; N = 1; SUSPEND; END")
                                   .constData());
    };
    ASSERT_EQ(supervisor("N"), 1);
    form.AtualizaAlertas();
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_FALSE(form.DBGAlertasSistema->isVisible());
    ASSERT_EQ(supervisor("S"), 1);
    Fecha(form);
}

TEST_F(MenuServidor, LogoDaEmpresaComImagemEPadraoSemImagem) {
    TFMenuPrincipalLumetra form;
    Inicia(form);
    ASSERT_EQ(Ambiente->PkImagemEmpresa, 50);
    const QImage logo = form.imgLogo->pixmap().toImage();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.pixelColor(logo.width() / 2, logo.height() / 2), QColor(255, 0, 0));

    DadosSeguranca().SetPkEmpresa(2);
    ASSERT_EQ(Ambiente->PkImagemEmpresa, 0);
    form.CarregaLogoEmpresa();
    EXPECT_EQ(form.imgLogo->pixmap().toImage(), form.LogoPadrao().toImage());
    Fecha(form);
}

TEST_F(MenuServidor, CarregarImagemBancoChaveZeroOuDesconhecida) {
    TFMenuPrincipalLumetra form;
    Inicia(form);
    struct Caso {
        int pk;
        bool carregada;
    };
    const Caso casos[] = {{50, true}, {0, false}, {777, false}};
    for (const Caso& c : casos) {
        QPixmap p(4, 4);
        p.fill(Qt::blue);
        EXPECT_EQ(CarregarImagemBanco(c.pk, p), c.carregada) << c.pk;
        if (c.carregada) {
            EXPECT_EQ(p.size(), QSize(8, 8));
        } else {
            EXPECT_TRUE(p.isNull()) << c.pk;
        }
        EXPECT_EQ(CarregaImagemServidor(c.pk).has_value(), c.carregada) << c.pk;
    }
    QPixmap vazia;
    EXPECT_FALSE(CarregarImagemBanco(0, vazia));
    EXPECT_TRUE(vazia.isNull());
    Fecha(form);
}

// Statements on the server's database in a transaction of their own, so that they stay.
int Grava(remotetest::TServidorLumetra& s, const QByteArray& comandos) {
    return s.Conta(("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO BEGIN " +
                    comandos + " END N = 1; SUSPEND; END")
                       .constData());
}

// The instalment due today paid in a form opened from the menu: when the form returns, the alert
// of the instalments due today is gone, without waiting for the next login.
TEST_F(MenuServidor, AlertaAtualizadoQuandoOFormVolta) {
    RegistraAbertura(u"AbreCadTituloPagar"_s, [](QWidget*, const QVariantList&) {
        Grava(*servidor, "INSERT INTO HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER, FK_STATUSPARCPAGARRECEBER, "
                         "DATA) VALUES (3, 11, CURRENT_DATE);");
        return QVariant();
    });
    TFMenuPrincipalLumetra form;
    Inicia(form);
    TClientDataSet& cds = form.cdsAlertasSistema();
    const auto alertas = [&cds] {
        QStringList r;
        for (cds.First(); !cds.Eof(); cds.Next()) r << cds.FieldByName(u"SALERTA")->AsString();
        return r;
    };
    ASSERT_EQ(alertas(), (QStringList{u"1 parcela a pagar vence hoje."_s, u"2 parcelas a pagar vencidas."_s}));
    form.Item(u"imCadTitulosAPagar"_s)->trigger();
    EXPECT_EQ(alertas(), QStringList{u"2 parcelas a pagar vencidas."_s});
    // the payment undone for the tests that follow
    EXPECT_EQ(Grava(*servidor, "DELETE FROM HISTORICOPARCPAGARRECEBER WHERE FK_PARCPAGARRECEBER = 3 AND "
                               "FK_STATUSPARCPAGARRECEBER = 11;"),
              1);
    Fecha(form);
}

TEST_F(MenuServidor, UsuarioSemSupervisaoUsaSoOsFormsQueRecebeu) {
    // ANA, no longer a supervisor, works on company 1 with the rights of two forms only
    ASSERT_EQ(Grava(*servidor,
                    "UPDATE USUARIOS SET SUPERVISORGERAL = 'N' WHERE PK = 7; "
                    "INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) VALUES (700, 7, 3, 'N'); "
                    "INSERT INTO EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) VALUES (701, 700, 1); "
                    "INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, "
                    "  IMPRIME) SELECT 702, 700, PK, 'S', 'S', 'S', 'S', 'S' FROM FORMS "
                    "  WHERE FK_SISTEMAS = 3 AND NOMEINTERNO = 'CadClientes'; "
                    "INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, "
                    "  IMPRIME) SELECT 703, 700, PK, 'S', 'S', 'N', 'N', 'S' FROM FORMS "
                    "  WHERE FK_SISTEMAS = 3 AND NOMEINTERNO = 'CadTituloPagar';"),
              1);
    ASSERT_EQ(servidor->Conta("select count(*) from FORMSUSUARIO where FK_USUARIOSPORSISTEMA = 700"), 2);
    QStringList abertos;
    for (const char* nome : {"AbreCadClientes", "AbreCadTituloPagar"})
        RegistraAbertura(QString::fromLatin1(nome), [&abertos, nome](QWidget*, const QVariantList&) {
            abertos << QString::fromLatin1(nome);
            return QVariant();
        });
    TFMenuPrincipalLumetra form;
    Inicia(form);
    const QStringList concedidos = {u"CadClientes"_s, u"CadTituloPagar"_s};
    // every item behind a form: enabled exactly when the form was granted
    const auto confere = [&form](const QStringList& comDireito, const char* quando) {
        int comForm = 0;
        const auto item = [&](const QString& nome, const QString& abertura, const QVariantList& argumentos) {
            QString nomeForm = FormDaAbertura(abertura);
            if (nomeForm.isEmpty()) nomeForm = FormDoComando(abertura, argumentos);
            if (nomeForm.isEmpty()) return;
            ++comForm;
            QAction* a = form.Item(nome);
            ASSERT_NE(a, nullptr) << qPrintable(nome);
            EXPECT_EQ(a->isEnabled(), comDireito.contains(nomeForm)) << qPrintable(nome) << " " << quando;
        };
        for (const TDefItemMenu& d : DefinicaoMenuPrincipal())
            if (d.Tipo == TTipoItemMenu::Comando && !d.Abertura.isEmpty()) item(d.Nome, d.Abertura, d.Argumentos);
        for (const TDefBotaoAtalho& d : DefinicaoBotoesAtalho())
            if (!d.Abertura.isEmpty()) item(d.Nome, d.Abertura, d.Argumentos);
        // the menu's 125 items and buttons of forms, and those of the rights checked inside the forms
        EXPECT_GT(comForm, 170) << quando;
    };
    confere(concedidos, "no login");

    // both open: the button with the mouse, the menu item as the menu triggers it
    QTest::mouseClick(form.ToolBar1->widgetForAction(form.Item(u"SBClientes"_s)), Qt::LeftButton);
    form.Item(u"imCadTitulosAPagar"_s)->trigger();
    EXPECT_EQ(abertos, QStringList({u"AbreCadClientes"_s, u"AbreCadTituloPagar"_s}));

    // the payables' rights taken away: at the next login the item is off
    ASSERT_EQ(Grava(*servidor, "DELETE FROM FORMSUSUARIO WHERE PK = 703;"), 1);
    EXPECT_TRUE(form.Item(u"imCadTitulosAPagar"_s)->isEnabled());
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        f.EdNomeUsuario->setText(u"ANA"_s);
        f.EdSenha->setText(u"SEGREDO"_s);
        f.BtnOk->click();
        return f.LoginAceito ? QDialog::Accepted : QDialog::Rejected;
    });
    // the set-up stood every command in for a no-op; the log-out asks for the user for real
    RegistraAberturasInicializacao();
    form.Item(u"imLogOut"_s)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(RespostasForm.empty());
    ASSERT_FALSE(form.FechaSemConfirmar);
    confere({u"CadClientes"_s}, "depois da revogação");
    EXPECT_FALSE(form.Item(u"SBTitulosPagar"_s)->isEnabled());
    EXPECT_TRUE(form.Item(u"SBClientes"_s)->isEnabled());

    ASSERT_EQ(Grava(*servidor, "DELETE FROM FORMSUSUARIO WHERE FK_USUARIOSPORSISTEMA = 700; "
                               "DELETE FROM EMPRESASUSUARIO WHERE PK = 701; "
                               "DELETE FROM USUARIOSPORSISTEMA WHERE PK = 700; "
                               "UPDATE USUARIOS SET SUPERVISORGERAL = 'S' WHERE PK = 7;"),
              1);
    Fecha(form);
}

// A clerk given the form of the query's own caption ("Consulta de Títulos a Pagar") finds
// "Contas a Pagar > Consultas > Títulos a Pagar" still disabled: the item needs the form that the
// list of forms shows under that path, and with exactly that one it is enabled and opens.
TEST_F(MenuServidor, BalconistaComOsFormsDoCaminhoUsaOItem) {
    const QString caminho = u"Contas a Pagar > Consultas > Títulos a Pagar"_s;
    QString precisa;
    for (const TCaminhosForm& c : CaminhosMenuDosForms())
        if (c.Caminhos.contains(caminho)) precisa = c.Form;
    ASSERT_EQ(precisa, u"SelConTitulosPagar"_s);
    EXPECT_EQ(CaminhoItemMenu(u"imConTitulosAPagar"_s), caminho);
    const auto concede = [](const char* form) {
        return "INSERT INTO FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, EXCLUE, "
               "  IMPRIME) SELECT GEN_ID(G_FORMSUSUARIO, 1), 700, PK, 'S', 'N', 'N', 'N', 'S' FROM FORMS "
               "  WHERE FK_SISTEMAS = 3 AND NOMEINTERNO = '" +
               QByteArray(form) + "';";
    };
    ASSERT_EQ(Grava(*servidor, "UPDATE USUARIOS SET SUPERVISORGERAL = 'N' WHERE PK = 7; "
                               "INSERT INTO USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) "
                               "VALUES (700, 7, 3, 'N'); "
                               "INSERT INTO EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) VALUES (701, 700, 1); " +
                                   concede("ConTitulosPagar")),
              1);
    QStringList abertos;
    RegistraAbertura(u"AbreSelConTitulosPagarReceber"_s, [&abertos](QWidget*, const QVariantList& a) {
        abertos << a.value(0).toString();
        return QVariant();
    });
    TFMenuPrincipalLumetra form;
    Inicia(form);
    QAction* item = form.Item(u"imConTitulosAPagar"_s);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());

    // the form the list shows under the path, granted: at the next login the item is on
    ASSERT_EQ(Grava(*servidor, concede(precisa.toLatin1().constData())), 1);
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        f.EdNomeUsuario->setText(u"ANA"_s);
        f.EdSenha->setText(u"SEGREDO"_s);
        f.BtnOk->click();
        return f.LoginAceito ? QDialog::Accepted : QDialog::Rejected;
    });
    RegistraAberturasInicializacao();
    form.Item(u"imLogOut"_s)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(RespostasForm.empty());
    EXPECT_TRUE(item->isEnabled());
    // the receivables' twin needs a form of its own, not granted
    EXPECT_FALSE(form.Item(u"imConTitulosAReceber"_s)->isEnabled());
    item->trigger();
    EXPECT_EQ(abertos, QStringList{u"P"_s});

    ASSERT_EQ(Grava(*servidor, "DELETE FROM FORMSUSUARIO WHERE FK_USUARIOSPORSISTEMA = 700; "
                               "DELETE FROM EMPRESASUSUARIO WHERE PK = 701; "
                               "DELETE FROM USUARIOSPORSISTEMA WHERE PK = 700; "
                               "UPDATE USUARIOS SET SUPERVISORGERAL = 'S' WHERE PK = 7;"),
              1);
    Fecha(form);
}

TEST_F(MenuServidor, SemConexaoOsDadosDoServidorAvisam) {
    Ambiente->RemoteServer = nullptr;
    Ambiente->PkEmpresa = 1;
    EXPECT_THROW(LeConfigFinanServidor(1), Exception);
    QPixmap p;
    EXPECT_THROW(CarregarImagemBanco(50, p), Exception);
    // No company: nothing to ask.
    const TConfigFinanMenu c = LeConfigFinanServidor(0);
    EXPECT_FALSE(c.UtilizaClassFinanceira);
    Ambiente->PkEmpresa = 0;
}

} // namespace
