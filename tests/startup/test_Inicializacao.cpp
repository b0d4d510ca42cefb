// The whole start-up: configuration, the guard against a second copy, the update check, the
// connection loop against ServerLumetra served by a host in this process, the login and the main
// form that comes up after it.
#include "InicializacaoTeste.h"
#include "RemoteTestSupport.h"

#include "client/FLibNumeroIP.h"
#include "client/FLibSenhaEntrada.h"
#include "client/FMenuPrincipalFinan.h"
#include "framework/LibAberturas.h"
#include "client/LibInicializacao.h"
#include "client/MenuPrincipalItens.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditNum.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/remote/Transport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTranslator>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A port where nobody listens.
int PortaFechada() {
    QTcpServer s;
    // Port 0 lets the system pick a free port. The number has to be read before close(), since
    // serverPort() gives 0 for a server that is not listening.
    s.listen(QHostAddress::LocalHost, 0);
    const int p = s.serverPort();
    s.close();
    return p;
}

// One server in this process serves the whole suite, while SetUp renews what a single test may
// have changed: the TLS options, the count of login attempts and the functions for user and
// company. The user check goes through DMClient, so a login can be answered only after the
// connection has been made.
class ComServidor : public TesteInicializacao {
protected:
    static void SetUpTestSuite() {
        // SetUpTestSuite runs before the first fixture object is constructed, so the application
        // that the constructor would provide is requested here, ahead of the server.
        AplicacaoTeste();
        servidor = new remotetest::TServidorLumetra;
    }
    static void TearDownTestSuite() {
        // The client goes first, while the server at the other end of its connection still exists.
        delete DMClient;
        delete servidor;
        servidor = nullptr;
    }
    void SetUp() override {
        TesteInicializacao::SetUp();
        TTlsOptions tls;
        // Set again for each test, which also undoes a test that points the client at another
        // file, as FalhaDoCertificadoDizOMotivoNaPergunta does.
        tls.TrustedCertificateFile = remotetest::Certificate().Cert;
        DefineTlsCliente(tls);
        TentativasLogin = 0;
        // The test server's own login check stands for the framework module's: the user "ana".
        DadosSeguranca().ConfereUsuario = [](int, const QString& nome, const QString& senha) {
            TDireitoSistema d;
            // The password is lowered on its way out: SEGREDO typed in the form reaches the server
            // as "segredo".
            d.PkUsuario = DMClient->Login(nome, senha.toLower());
            d.DireitoSistema = true;
            return d;
        };
        DadosSeguranca().DireitoEmpresa = [](int, int, int) { return true; };
    }

    void DigitaLogin(QStringList senhas) {
        // The passwords are tried in one showing of the login form, since a refused one leaves it
        // open for the next. The list is copied into the routine because that runs after
        // DigitaLogin has returned.
        RespostasForm.push_back([this, senhas](QDialog& d) -> std::optional<int> {
            auto& f = static_cast<TLibSenhaEntrada&>(d);
            for (const QString& s : senhas) {
                f.EdNomeUsuario->setText(u"ANA"_s);
                f.EdSenha->setText(s);
                f.BtnOk->click();
            }
            return f.LoginAceito ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    static remotetest::TServidorLumetra* servidor;
};
remotetest::TServidorLumetra* ComServidor::servidor = nullptr;

TEST_F(ComServidor, FalhaNaConexaoSimCorrigeOEnderecoEConecta) {
    const int fechada = PortaFechada();
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    GravaIni(u"Server"_s, u"PortaServer"_s, QString::number(fechada));
    TFMenuPrincipalLumetra form;
    // Answer 6 leads to the server dialog, where 7 would end the start-up. Just one answer is
    // queued: the box for the wrong password comes later and gets the Ok of an empty queue.
    RespostasMensagem = {6};
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TFNumeroIP&>(d);
        // The dialog opens with the values that have just failed, not with the defaults, so the
        // user corrects the port and keeps the address.
        EXPECT_EQ(f.EcNumeroIP->text(), u"127.0.0.1"_s);
        EXPECT_EQ(f.ENPorta->AsInteger(), fechada);
        f.ENPorta->SetAsInteger(servidor->Porta());
        f.BtnConfirma->click();
        return f.result();
    });
    DigitaLogin({u"ERRADA"_s, u"SEGREDO"_s});
    EXPECT_TRUE(InicializaSistema(&form));
    EXPECT_EQ(form.windowTitle(), u"Lumetra - Versão 2.50.000"_s);
    // A minimum first, so that the two messages can be indexed; the exact count is checked after
    // their contents.
    ASSERT_GE(Mensagens.size(), 2);
    EXPECT_EQ(Mensagens[0].Texto,
              u"Lumetra - Versão 2.50.000\r\nOcorreu um erro na conexão com o "
                             "Servidor. Deseja verificar configuração ?"_s);
    EXPECT_EQ(Mensagens[0].Tipo, 3);
    EXPECT_EQ(Mensagens[1].Tipo, 1); // the wrong password
    EXPECT_EQ(Mensagens.size(), 2);
    // The refused password is the one that counts: ERRADA adds 1 and SEGREDO, which is accepted,
    // adds nothing.
    EXPECT_EQ(TentativasLogin, 1);
    EXPECT_GT(Ambiente->PkUsuario, 0);
    EXPECT_EQ(Ambiente->NomeUsuario, u"ANA"_s);
    // The port typed in the dialog is in the file as well, so the next start finds the server
    // without asking.
    EXPECT_EQ(LeIni(u"Server"_s, u"PortaServer"_s),
              QString::number(servidor->Porta()));
    EXPECT_EQ(FormsVistos, (QStringList{u"TFNumeroIP"_s, u"TLibSenhaEntrada"_s}));
}

TEST_F(ComServidor, FalhaNaConexaoNaoTermina) {
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    GravaIni(u"Server"_s, u"PortaServer"_s, QString::number(PortaFechada()));
    TFMenuPrincipalLumetra form;
    // Answer 7 leaves the connection loop after the first failure: one question, no server dialog
    // and no login form.
    RespostasMensagem = {7};
    EXPECT_FALSE(InicializaSistema(&form));
    EXPECT_EQ(Mensagens.size(), 1);
    EXPECT_TRUE(FormsVistos.isEmpty());
}

// The whole road in the running program: the main form shows, the start-up fails to connect and
// the user answers Não, and the program ends without asking "Deseja Abandonar o Sistema ?" (a
// question whose Não would not be kept); the same for a server dialog cancelled.
TEST_F(ComServidor, TerminoDaInicializacaoNaoPerguntaSeAbandona) {
    for (const bool cancelaDialogo : {false, true}) {
        SCOPED_TRACE(cancelaDialogo ? "diálogo do servidor cancelado" : "Não na falha da conexão");
        Mensagens.clear();
        FormsVistos.clear();
        GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
        GravaIni(u"Server"_s, u"PortaServer"_s, QString::number(PortaFechada()));
        // With 7 the question itself ends the start-up. With 6 the server dialog opens and is
        // rejected, which has to end the program in the same way.
        RespostasMensagem = {cancelaDialogo ? 6 : 7};
        if (cancelaDialogo)
            RespostasForm.push_back([](QDialog&) -> std::optional<int> { return QDialog::Rejected; });
        // the quit requests of the tests before, made with no program running, are spent first
        QCoreApplication::processEvents();
        TFMenuPrincipalLumetra form;
        // The start-up is handed to the form and not called by the test, so that the form also
        // carries out what follows a failure: closing itself and ending exec().
        form.InicializaSistema = [](TFMenuPrincipalLumetra* Sender) { return InicializaSistema(Sender); };
        form.show();
        // a program that did not end within the time is ended by the test, which then fails
        bool encerradoPeloTeste = false;
        // Declared after the form and the flag, so it is destroyed before them and cannot fire
        // into locals that are gone.
        QTimer guarda;
        guarda.setSingleShot(true);
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            encerradoPeloTeste = true;
            // Set before close(), so that this forced end does not itself raise the question whose
            // absence is checked below.
            form.FechaSemConfirmar = true;
            form.close();
            QCoreApplication::exit(1);
        });
        guarda.start(20000);
        // A normal end gives 0 and the guard exits with 1, so the return value already tells the
        // two apart.
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(encerradoPeloTeste);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(TextosMensagens().contains(u"Deseja Abandonar o Sistema ?"_s)) << TextosMensagens().join(u" | "_s).toStdString();
        ASSERT_EQ(Mensagens.size(), 1);
        EXPECT_EQ(Mensagens[0].Tipo, 3);
    }
}

// A secure link refused keeps the question and says why below it, so the user knows what to
// correct: here the trusted certificate named in the configuration does not exist.
TEST_F(ComServidor, FalhaDoCertificadoDizOMotivoNaPergunta) {
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    // The port is the real one and the server is listening, so the certificate file is what makes
    // this connection fail.
    GravaIni(u"Server"_s, u"PortaServer"_s, QString::number(servidor->Porta()));
    const QString ausente = Pasta->filePath(u"servidor-ausente.pem"_s);
    TTlsOptions tls;
    tls.TrustedCertificateFile = ausente;
    DefineTlsCliente(tls);
    TFMenuPrincipalLumetra form;
    RespostasMensagem = {7};
    EXPECT_FALSE(InicializaSistema(&form));
    ASSERT_EQ(Mensagens.size(), 1);
    EXPECT_EQ(Mensagens[0].Texto,
              u"Lumetra - Versão 2.50.000\r\nOcorreu um erro na conexão com o Servidor. Deseja verificar "
              "configuração ?\r\nO arquivo do certificado confiável não foi encontrado: "_s +
                  ausente);
    EXPECT_EQ(Mensagens[0].Tipo, 3);
}

TEST_F(ComServidor, ConfiguracaoEmBrancoPedeOServidorEOMenuSobeDepoisDoLogin) {
    DefineArquivoPrograma(Pasta->filePath(u"LumetraTelaPrincipal"_s));
    // A company is chosen in the file, but there is neither a name nor an address for the server,
    // so the server dialog still comes up.
    GravaIni(u"Client"_s, u"EmpresaSelecionada"_s, u"1"_s);
    DadosSeguranca().CarregaDadosEmpresa = [] {
        Ambiente->CodigoEmpresa = 1;
        Ambiente->NomeReduzEmpresa = u"MATRIZ"_s;
        Ambiente->NomeEmpresa = u"LUMETRA DEMONSTRACAO LTDA"_s;
    };
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TFNumeroIP&>(d);
        EXPECT_EQ(f.windowTitle(), u"Nome e IP do Computador Servidor"_s);
        EXPECT_EQ(f.EcNumeroIP->text(), u"127.0.0.1"_s);
        EXPECT_EQ(f.ENPorta->AsInteger(), 211);
        f.ENPorta->SetAsInteger(servidor->Porta());
        f.BtnConfirma->click();
        return f.result();
    });
    ASSERT_TRUE(InicializaUnidades());
    // The login form has not appeared yet. Its routine is queued further down and is used once the
    // main form is up.
    EXPECT_EQ(FormsVistos, QStringList{u"TFNumeroIP"_s});
    EXPECT_EQ(Ambiente->PkSistema, 3);
    EXPECT_EQ(Ambiente->NomeSistema, u"Lumetra"_s);
    EXPECT_EQ(Ambiente->VersaoSistema, u"2.50.000"_s);
    EXPECT_FALSE(Ambiente->ExibePeriodo);
    RegistraAberturasInicializacao();
    DigitaLogin({u"SEGREDO"_s});
    TFMenuPrincipalLumetra form;
    PreparaMenuPrincipal(form);
    // The row takes away the use of imSelecaoEmpresas and leaves it visible. imSobre has no row,
    // and the checks at the end expect it to stay enabled.
    form.Dados.LeDireitosComponentes = [](int, int, const QString&) {
        return QList<TDireitoComponente>{{u"imSelecaoEmpresas"_s, false, true}};
    };
    form.resize(1000, 700);
    form.show();
    QElapsedTimer t;
    t.start();
    // The login runs from the event loop, not from show(), so events are processed until its
    // routine has left the queue. The limit of 120 seconds turns a start-up that stalls into a
    // failure at the ASSERT below.
    while (!RespostasForm.empty() && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more round, for events still waiting when the queue of routines ran empty.
    QCoreApplication::processEvents();
    ASSERT_TRUE(RespostasForm.empty());
    EXPECT_EQ(form.windowTitle(), u"Lumetra - Versão 2.50.000"_s);
    // A start-up that succeeded leaves this off, so closing the form later still asks for
    // confirmation.
    EXPECT_FALSE(form.FechaSemConfirmar);
    EXPECT_EQ(Ambiente->PkEmpresa, 1);
    EXPECT_TRUE(form.isVisible());
    ASSERT_NE(form.Item(u"imSobre"_s), nullptr);
    EXPECT_TRUE(form.Item(u"imSobre"_s)->isEnabled());
    EXPECT_FALSE(form.Item(u"imSelecaoEmpresas"_s)->isEnabled());
    const QString png = QString::fromUtf8(LUMETRA_BINARY_DIR "/tests/startup/MenuPrincipalAposLogin.png");
    // A picture left by an earlier run would satisfy the exists() check, so it is removed first.
    QFile::remove(png);
    EXPECT_TRUE(form.grab().save(png));
    EXPECT_TRUE(QFile::exists(png));
    form.FechaSemConfirmar = true;
    form.close();
    LimpaAberturas();
}

TEST_F(ComServidor, AutorizacaoConfereASenhaNoServidorSemTrocarOUsuarioDaConexao) {
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    GravaIni(u"Server"_s, u"PortaServer"_s, QString::number(servidor->Porta()));
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    ASSERT_TRUE(CriaDMClienteConecta(PegaIpServidor(), PegaNomeServidor(), PegaPortaServidor()));
    const int pk = DMClient->Login(u"ana"_s, u"segredo"_s);
    // This set comes straight from DadosSegurancaServidor, so the functions that SetUp placed in
    // DadosSeguranca() are not the ones under test here.
    const TFonteDadosSeguranca servidorReal = DadosSegurancaServidor();
    EXPECT_EQ(servidorReal.ConfereAutorizante(3, u"ana"_s, u"segredo"_s), pk);
    // Pasted into a query between quotes, this text would become a condition that is true for any
    // row. The 0 shows that it counts as an ordinary wrong password.
    EXPECT_EQ(servidorReal.ConfereAutorizante(3, u"ana"_s, u"' or ''='"_s), 0);
    // The right and the wrong check both leave the connection of the logged-in user open.
    EXPECT_TRUE(DMClient->SCGeralFinan->Connected());
}

using Instancia = TesteInicializacao;

TEST_F(Instancia, SegundaCopiaAvisaETrazAPrimeiraParaAFrente) {
    // The process number in the name keeps two test runs on one machine from taking each other for
    // the first copy.
    const QString nome = u"LumetraInstancia%1"_s.arg(QCoreApplication::applicationPid());
    DefineArquivoPrograma(Pasta->filePath(nome));
    bool ativada = false;
    DefineAcaoAtivacaoInstancia([&] { ativada = true; });
    // This process plays both copies: the first call takes the place and gives false, and the
    // second finds it taken and gives true after the warning.
    ASSERT_FALSE(VerificaInstanciaUnica());
    EXPECT_TRUE(Mensagens.isEmpty());
    EXPECT_TRUE(VerificaInstanciaUnica());
    ASSERT_EQ(Mensagens.size(), 1);
    EXPECT_EQ(Mensagens[0].Texto, u"Sistema "_s + nome + u" encontra-se aberto."_s);
    EXPECT_EQ(Mensagens[0].Tipo, 2);
    QElapsedTimer t;
    t.start();
    // The request to come to the front reaches the first copy through the event loop, so the loop
    // has to turn before the flag can change.
    while (!ativada && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(ativada);
    // The action holds a reference to the local ativada and has to be removed before the test
    // returns.
    DefineAcaoAtivacaoInstancia({});
}

// Lays out two folders, one with the running program, stamped 14:30:00, and one for the copy on
// offer. Starting a program is replaced by a routine that notes the command line and reports
// success, so no process is launched and the tests can compare what would have run.
class Atualizacao : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        QDir(Pasta->path()).mkpath(u"programa"_s);
        QDir(Pasta->path()).mkpath(u"versao"_s);
        atual = Pasta->filePath(u"programa/Lumetra"_s);
        novo = Pasta->filePath(u"versao/Lumetra"_s);
        Cria(atual, QDateTime(QDate(2026, 3, 10), QTime(14, 30, 0)));
        DefineArquivoPrograma(atual);
        DefineIniciaPrograma([this](const QString& p, const QStringList& a) {
            Iniciados << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override {
        // The routine set in SetUp holds this object, which is about to go. The one put in its
        // place captures nothing and starts nothing.
        DefineIniciaPrograma([](const QString&, const QStringList&) { return false; });
        TesteInicializacao::TearDown();
    }
    static void Cria(const QString& arquivo, const QDateTime& quando) {
        QFile f(arquivo);
        // ASSERT_TRUE returns from this function alone, so a caller goes on without the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("ELF");
        // The data is written out before the stamp is set; bytes still in the buffer would be
        // written on closing and move the file's time to now.
        f.flush();
        f.setFileTime(quando, QFileDevice::FileModificationTime);
    }
    QString atual, novo;
    QStringList Iniciados;
};

TEST_F(Atualizacao, SoUmaCopiaMaisNovaIniciaOAtualizador) {
    struct Caso {
        const char* nome;
        bool temCopia;
        int segundos; // the copy's stamp against the running program's
        bool comPasta;
        bool inicia;
    };
    const Caso casos[] = {
        {"mesma data e hora", true, 0, true, false},   {"um segundo mais nova", true, 1, true, true},
        {"um dia mais nova", true, 86400, true, true}, {"mais velha", true, -60, true, false},
        {"sem copia", false, 0, true, false},          {"sem pasta", true, 60, false, false},
    };
    for (const Caso& c : casos) {
        Iniciados.clear();
        // A round that starts the updater leaves this true, which would spoil the next round that
        // expects false.
        Ambiente->Terminando = false;
        // The copy of the round before has to go, or "sem copia" would find one.
        QFile::remove(novo);
        // The stamps are a second apart at the limit: 0 gives 14:30:00, which is not newer, and 1
        // gives 14:30:01, which is. With -60 the copy is from 14:29:00.
        if (c.temCopia) Cria(novo, QDateTime(QDate(2026, 3, 10), QTime(14, 30, 0)).addSecs(c.segundos));
        // In "sem pasta" the copy exists and is a minute newer, but the path is empty, so the
        // check has no folder to look in and starts nothing.
        GravaIni(u"Atualização"_s, u"Path"_s,
                 c.comPasta ? Pasta->filePath(u"versao"_s) : QString());
        VerificaAtualizacao();
        // The updater is expected beside the running program, in programa and not in versao, with
        // the program's file name as its argument.
        if (c.inicia)
            EXPECT_EQ(Iniciados, QStringList{Pasta->filePath(u"programa/CorvaneStart"_s) +
                                             u" Lumetra"_s})
                << c.nome;
        else
            EXPECT_TRUE(Iniciados.isEmpty()) << c.nome;
        EXPECT_EQ(Ambiente->Terminando, c.inicia) << c.nome;
    }
    // Uses up what the rounds above left posted, so that it does not reach the next test.
    QCoreApplication::processEvents();
}

} // namespace

namespace {

// The toolkit's own dialogs: Portuguese texts, and file dialogs that start in the user's folder
// (or the one the configuration names), whatever folder the program was started from.
class DialogosPadrao : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        pastaAntes_ = QDir::currentPath();
        // The source folder is neither the user's folder nor one that a test configures, so a
        // current folder that was not changed shows up in the checks.
        QDir::setCurrent(QString::fromUtf8(LUMETRA_SOURCE_DIR));
    }
    void TearDown() override {
        QDir::setCurrent(pastaAntes_);
        // The current folder and the translator belong to the process and would outlive the
        // fixture. The translator is found as a named child of the application and taken out of
        // use before it is deleted.
        if (auto* t = QCoreApplication::instance()->findChild<QTranslator*>(u"TradutorQt"_s)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        TesteInicializacao::TearDown();
    }
    QString pastaAntes_;
};

TEST_F(DialogosPadrao, ArquivosComecamNaPastaDoUsuarioComTextosEmPortugues) {
    PreparaDialogosPadrao();
    EXPECT_EQ(QDir::currentPath(), QDir(QDir::homePath()).absolutePath());
    QFileDialog d(nullptr, u"Abrir"_s);
    // A native dialog has no Qt widgets inside, so the search for the button box below would find
    // nothing.
    d.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(QDir(d.directory()).absolutePath(), QDir(QDir::homePath()).absolutePath());
    // the toolkit's texts in Portuguese
    QDialogButtonBox* botoes = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(botoes, nullptr);
    ASSERT_NE(botoes->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(botoes->button(QDialogButtonBox::Cancel)->text(), u"Cancelar"_s);
    // twice: one translator
    PreparaDialogosPadrao();
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>(u"TradutorQt"_s).size(), 1);
}

// The list of a file dialog as a Brazilian reads it: the kind of each file and its date in
// Portuguese, and the column titles.
TEST_F(DialogosPadrao, ListaDeArquivosEmPortugues) {
    PreparaDialogosPadrao();
    const QString pasta = Pasta->filePath(u"extratos"_s);
    ASSERT_TRUE(QDir().mkpath(pasta + u"/antigos"_s));
    {
        QFile f(pasta + u"/marco.ofx"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OFXHEADER:100\r\n");
        // The content goes to disk before the stamp is set, or closing the file would replace the
        // date that the list is expected to show.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 3, 10), QTime(14, 30)), QFileDevice::FileModificationTime));
    }
    QFileDialog d(nullptr, u"Abrir"_s, pasta);
    d.setOption(QFileDialog::DontUseNativeDialog);
    // The detailed view is the one with columns for kind and date; its tree view is what is looked
    // up by name below.
    d.setViewMode(QFileDialog::Detail);
    d.resize(1000, 600);
    d.show();
    auto* lista = d.findChild<QTreeView*>(u"treeView"_s);
    ASSERT_NE(lista, nullptr);
    QAbstractItemModel* m = lista->model();
    // Rows are looked up by name and not by position, since their order belongs to the dialog.
    // They are counted under rootIndex, the folder on show, and -1 means that the name is not
    // listed yet.
    const auto linha = [&](const QString& nome) {
        for (int i = 0; i < m->rowCount(lista->rootIndex()); ++i)
            if (m->index(i, 0, lista->rootIndex()).data().toString() == nome) return i;
        return -1;
    };
    // Qt reads the folder in the background, so the rows arrive some time after show(). The macro
    // keeps the events going until both names are listed or its time runs out.
    QTRY_VERIFY(linha(u"marco.ofx"_s) >= 0 && linha(u"antigos"_s) >= 0);
    const auto celula = [&](const QString& nome, int coluna) {
        return m->index(linha(nome), coluna, lista->rootIndex()).data().toString();
    };
    EXPECT_EQ(celula(u"marco.ofx"_s, 2), u"Arquivo ofx"_s);
    EXPECT_EQ(celula(u"marco.ofx"_s, 3), u"10/03/2026 14:30"_s);
    EXPECT_EQ(celula(u"antigos"_s, 2), u"Pasta"_s);
    // The titles also confirm that columns 2 and 3, read above by number, are the kind and the
    // date.
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), u"Tipo"_s);
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), u"Data de Modificação"_s);
}

TEST_F(DialogosPadrao, PastaConfiguradaPrevalece) {
    const QString pasta = Pasta->filePath(u"documentos"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    // Written before PreparaDialogosPadrao, which takes the folder from the file at the moment it
    // is called.
    GravaIni(u"Client"_s, u"PastaArquivos"_s, pasta);
    PreparaDialogosPadrao();
    EXPECT_EQ(QDir::currentPath(), QDir(pasta).absolutePath());
    // a folder that no longer exists is the user's folder
    GravaIni(u"Client"_s, u"PastaArquivos"_s, Pasta->filePath(u"sumiu"_s));
    // The setting is read again on this call: the path written just above counts without
    // PreparaDialogosPadrao running a second time.
    EXPECT_EQ(PastaInicialArquivos(), QDir::homePath());
}

} // namespace
