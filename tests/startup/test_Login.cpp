// The login with the run's failure count, the right to the system and to the company, and the
// company selection.
#include "InicializacaoTeste.h"

#include "client/FLibNumeroIP.h"
#include "client/FLibSelecaoEmpresas.h"
#include "client/FLibSenhaEntrada.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/Protocol.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Replaces the server side of the login with hooks, so that AbreLoginSistema runs against answers
// the test controls. A login test queues a function in RespostasForm that plays the user in the
// dialog, calls AbreLoginSistema and then checks what it left behind. The hooks capture this and
// read the fixture's members when they are called, so a test may change DireitoSistema,
// EmpresasPermitidas or MensagemServidor after SetUp, even from inside a dialog function.
class Login : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        // The count carries over from one login to the next, so a test that expects exact numbers
        // has to start from zero.
        TentativasLogin = 0;
        Ambiente->RemoteServer = reinterpret_cast<TCvRemoteServer*>(this); // "connected"; never called
        DadosSeguranca().ConfereUsuario = [this](int sistema, const QString& nome, const QString& senha) {
            // Recorded before the check, so refused pairs appear too, and an empty list proves
            // that no password got as far as this hook.
            Conferidos << nome + QLatin1Char('/') + senha;
            EXPECT_EQ(sistema, 3);
            if (nome != QLatin1String("DEMO") || senha != QLatin1String("DEMO"))
                throw Exception(MensagemServidor);
            TDireitoSistema d;
            d.DireitoSistema = DireitoSistema;
            d.PkUsuario = 41;
            d.CodigoUsuario = 1;
            d.SupervisorGeral = true;
            return d;
        };
        DadosSeguranca().DireitoEmpresa = [this](int, int usuario, int empresa) {
            EXPECT_EQ(usuario, 41);
            return EmpresasPermitidas.contains(empresa);
        };
        // Notes the company that is current at the moment of the load: the list shows how often
        // the load ran and that PkEmpresa was already settled by then.
        DadosSeguranca().CarregaDadosEmpresa = [this] { Carregadas << Ambiente->PkEmpresa; };
    }

    // The login dialog answered once with name and password.
    void Digita(const QString& nome, const QString& senha) {
        // Name and password are captured by value because the function runs later, when the dialog
        // opens, and the strings passed to Digita may be gone by then.
        RespostasForm.push_back([=](QDialog& d) -> std::optional<int> {
            auto& f = static_cast<TLibSenhaEntrada&>(d);
            f.EdNomeUsuario->setText(nome);
            f.EdSenha->setText(senha);
            f.BtnOk->click();
            return f.LoginAceito ? QDialog::Accepted : QDialog::Rejected;
        });
    }
    QString Ultima() const { return Mensagens.isEmpty() ? QString() : Mensagens.last().Texto; }

    QStringList Conferidos;
    QList<int> Carregadas;
    QList<int> EmpresasPermitidas{5};
    bool DireitoSistema = true;
    // Has a prefix and no final period, unlike the standard "Usuário/Senha não cadastrado.", so a
    // test can tell whether the server's text was passed on or replaced.
    QString MensagemServidor = u"Erro: Usuário/Senha não cadastrado"_s;
};

// Compared as a whole, so the \r breaks and the system's name and version count too; a change of
// version in the test environment must be repeated here.
const QString kDecima = u"Somente os usuários pré-cadastrados estão autorizados \ra utilizar o "
                                       "sistema Lumetra - Versão: 2.50.000 .\r"
                                       "Procure o supervisor do Sistema para maiores informações."_s;

TEST_F(Login, SenhaErradaDepoisCertaEntraEGuardaOUsuario) {
    Ambiente->PkEmpresa = 5;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        EXPECT_EQ(f.windowTitle(), u"Senha de Acesso - Lumetra - Versão 2.50.000"_s);
        f.EdNomeUsuario->setText(u"DEMO"_s);
        f.EdSenha->setText(u"ERRADA"_s);
        f.BtnOk->click();
        EXPECT_FALSE(f.LoginAceito);
        // Only the password is typed again: the second entry in Conferidos is DEMO/DEMO just
        // because the name stays in its field after a refusal.
        f.EdSenha->setText(u"DEMO"_s);
        f.BtnOk->click();
        return f.result();
    });
    EXPECT_TRUE(AbreLoginSistema(nullptr, true));
    EXPECT_EQ(Conferidos, (QStringList{u"DEMO/ERRADA"_s, u"DEMO/DEMO"_s}));
    // The server's own text ends with the expected words: it is shown as it came.
    EXPECT_EQ(TextosMensagens(), QStringList{MensagemServidor});
    // The accepted login does not clear the count; the one wrong guess stays on it for the rest of
    // the run.
    EXPECT_EQ(TentativasLogin, 1);
    EXPECT_EQ(Ambiente->PkUsuario, 41);
    EXPECT_EQ(Ambiente->NomeUsuario, u"DEMO"_s);
    EXPECT_TRUE(Ambiente->SupervisorGeral);
    EXPECT_EQ(Ambiente->PkEmpresa, 5);
    EXPECT_EQ(Carregadas, QList<int>{5});
}

// The server's text lacks the expected words about user and password, so the user sees the
// standard message instead of "conexão perdida".
TEST_F(Login, OutroErroDoServidorViraMensagemPadrao) {
    MensagemServidor = u"conexão perdida"_s;
    Digita(u"X"_s, u"Y"_s);
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
    EXPECT_EQ(TextosMensagens(), QStringList{u"Usuário/Senha não cadastrado."_s});
}

// A password the server could not check (its database would not open) is no wrong guess: the
// user reads what happened and the right password goes through once the database opens.
TEST_F(Login, BancoQueNaoAbreNaoContaTentativa) {
    const QString banco = QString::fromUtf16(kBancoDadosNaoAberto) +
                          u": o arquivo está em uso exclusivo por outro programa."_s;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        // Set before the first click; the hook throws whatever MensagemServidor holds at that
        // moment. The text begins with kBancoDadosNaoAberto, which marks the failure as one of the
        // database.
        MensagemServidor = banco;
        // Twelve goes past the tenth failure, which would close the dialog at startup if these
        // clicks were counted.
        for (int i = 0; i < 12; ++i) {
            f.EdNomeUsuario->setText(u"DEMO"_s);
            f.EdSenha->setText(u"OUTRA"_s);
            f.BtnOk->click();
        }
        EXPECT_FALSE(f.LoginAceito);
        f.EdSenha->setText(u"DEMO"_s);
        f.BtnOk->click();
        return f.result();
    });
    Ambiente->PkEmpresa = 5;
    EXPECT_TRUE(AbreLoginSistema(nullptr, true));
    EXPECT_EQ(TentativasLogin, 0);
    EXPECT_EQ(TextosMensagens(), QStringList(12, banco));
    EXPECT_EQ(Ambiente->PkUsuario, 41);
}

// The company is read through the server's generic queries right after the password; when that
// read fails (the server's reading user missing) the user is told, stays at the login, and no
// guess is counted.
TEST_F(Login, LeituraDaEmpresaQueFalhaAvisaEFicaNoLogin) {
    Ambiente->PkEmpresa = 5;
    // Takes the place of the fixture's hook, so the login fails after ConfereUsuario has already
    // accepted DEMO/DEMO.
    DadosSeguranca().CarregaDadosEmpresa = [] {
        throw ERemoteError(u"O usuário de leitura do banco de dados não foi aceito."_s);
    };
    Digita(u"DEMO"_s, u"DEMO"_s);
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
    EXPECT_EQ(TextosMensagens(), QStringList{u"O usuário de leitura do banco de dados não foi aceito."_s});
    EXPECT_EQ(TentativasLogin, 0);
    // The accepted password had yielded user 41, but a login that does not finish must leave no
    // user behind.
    EXPECT_EQ(Ambiente->PkUsuario, 0);
}

// The dialog closes itself only on the failure that brings the count to exactly ten, and only when
// AbreLoginSistema is called for the startup. From 9 one more error gives 10 and closes; from 8 it
// gives 9, and from 10 it gives 11, and both stay open. With 9 and inicializacao false the count
// also reaches 10, but nothing closes.
TEST_F(Login, DecimaFalhaDaExecucaoFechaSoNaInicializacao) {
    struct Caso {
        int antes;
        bool inicializacao;
        bool fecha;
    };
    const Caso casos[] = {
        {0, true, false}, {8, true, false}, {9, true, true}, {9, false, false}, {10, true, false}};
    for (const Caso& c : casos) {
        TentativasLogin = uint8_t(c.antes);
        // Without this, the last message could be one left by the case before.
        Mensagens.clear();
        bool fechou = false;
        RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
            auto& f = static_cast<TLibSenhaEntrada&>(d);
            f.EdNomeUsuario->setText(u"DEMO"_s);
            f.EdSenha->setText(u"X"_s);
            f.BtnOk->click();
            // result() is Rejected from the start in a QDialog, so it cannot prove a close by
            // itself; the text of kDecima is what tells the cases apart.
            fechou = f.result() == QDialog::Rejected && Mensagens.last().Texto == kDecima;
            return QDialog::Rejected;
        });
        EXPECT_FALSE(AbreLoginSistema(nullptr, c.inicializacao));
        EXPECT_EQ(fechou, c.fecha) << c.antes << c.inicializacao;
        EXPECT_EQ(TentativasLogin, c.antes + 1);
        EXPECT_EQ(Mensagens.last().Tipo, 1);
    }
}

// The count runs on across two logins: nine errors and a success leave 9, then three errors in a
// change of user make 10, 11 and 12. The tenth falls in the second dialog, which is not the
// startup's, so it must stay usable.
TEST_F(Login, NoveErrosDepoisCertoEntraEUmErroNaTrocaNaoFecha) {
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        f.EdNomeUsuario->setText(u"DEMO"_s);
        for (int i = 0; i < 9; ++i) {
            f.EdSenha->setText(u"NAO"_s);
            f.BtnOk->click();
        }
        f.EdSenha->setText(u"DEMO"_s);
        f.BtnOk->click();
        return f.result();
    });
    EXPECT_TRUE(AbreLoginSistema(nullptr, true));
    EXPECT_EQ(TentativasLogin, 9);
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        f.EdNomeUsuario->setText(u"DEMO"_s);
        for (int i = 0; i < 3; ++i) {
            f.EdSenha->setText(u"NAO"_s);
            f.BtnOk->click();
            EXPECT_FALSE(f.LoginAceito);
        }
        return QDialog::Rejected;
    });
    EXPECT_FALSE(AbreLoginSistema(nullptr, false));
    EXPECT_EQ(TentativasLogin, 12);
    // Mensagens is not cleared between the logins, so this covers both dialogs.
    EXPECT_FALSE(TextosMensagens().contains(kDecima));
}

TEST_F(Login, CampoVazioNaoContaComoTentativa) {
    struct Caso {
        const char* nome;
        const char* senha;
    };
    // The last pair holds only spaces, which count as empty. Each pair must give a single message,
    // even when both fields are blank.
    const Caso casos[] = {{"", "DEMO"}, {"DEMO", ""}, {"  ", "  "}};
    for (const Caso& c : casos) {
        Mensagens.clear();
        Digita(QString::fromLatin1(c.nome), QString::fromLatin1(c.senha));
        EXPECT_FALSE(AbreLoginSistema(nullptr, true));
        EXPECT_EQ(TextosMensagens(), QStringList{u"Campo de preenchimento Obrigatório."_s});
    }
    EXPECT_EQ(TentativasLogin, 0);
    // The fields are checked before the server is asked, which is also why no attempt is counted.
    EXPECT_TRUE(Conferidos.isEmpty());
}

TEST_F(Login, SemDireitoAoSistemaNaoEntra) {
    // The hook still accepts the password and returns normally; the refusal comes from the right
    // in its answer, not from an exception.
    DireitoSistema = false;
    Digita(u"DEMO"_s, u"DEMO"_s);
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
    EXPECT_EQ(TextosMensagens(), QStringList{u"Usuário sem direito a este sistema"_s});
    EXPECT_EQ(Ambiente->PkUsuario, 0);
}

// Company 9 is not among the permitted ones (just 5). That does not stop the login: the choice is
// dropped without a message, and 0 goes into both Ambiente and the ini file, so the next start
// does not find 9 again.
TEST_F(Login, SemDireitoAUltimaEmpresaEntraSemEmpresa) {
    GravaIni(u"Client"_s, u"EmpresaSelecionada"_s, u"9"_s);
    Ambiente->PkEmpresa = 9;
    Digita(u"DEMO"_s, u"DEMO"_s);
    EXPECT_TRUE(AbreLoginSistema(nullptr, true));
    EXPECT_TRUE(Mensagens.isEmpty());
    EXPECT_EQ(Ambiente->PkEmpresa, 0);
    EXPECT_EQ(LeIni(u"Client"_s, u"EmpresaSelecionada"_s), u"0"_s);
    // The company data is still loaded once, after PkEmpresa has become 0.
    EXPECT_EQ(Carregadas, QList<int>{0});
}

TEST_F(Login, UsuarioDoArquivoPreencheSenhaDoArquivoNaoEhLida) {
    GravaIni(u"Login"_s, u"Usuario"_s, u"demo"_s);
    GravaIni(u"Login"_s, u"Senha"_s, u"DEMO"_s);
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaEntrada&>(d);
        // The file holds "demo": the name is turned into capitals on reading, while the password
        // stays empty although the file has one.
        EXPECT_EQ(f.UsuarioIni, u"DEMO"_s);
        EXPECT_EQ(f.SenhaIni, QString());
        return QDialog::Rejected;
    });
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
    EXPECT_TRUE(Conferidos.isEmpty());
}

// The title names the system and its version whole: the dialog is as wide as the title needs
// in a bold title-bar font, with room for the window's icon and buttons.
TEST_F(Login, TituloDaJanelaCabeInteiro) {
    Ambiente->NomeSistema = u"Lumetra - Controle Financeiro Empresarial"_s;
    Ambiente->VersaoSistema = u"3.12.0.1045"_s;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        EXPECT_EQ(d.windowTitle(),
                  u"Senha de Acesso - Lumetra - Controle Financeiro Empresarial - Versão 3.12.0.1045"_s);
        QFont negrito = QApplication::font();
        negrito.setBold(true);
        EXPECT_GE(d.minimumWidth(), QFontMetrics(negrito).horizontalAdvance(d.windowTitle()) + 100);
        // adjustSize shrinks the dialog to what its contents need, so this shows that the minimum
        // width still holds for the title.
        d.adjustSize();
        EXPECT_GE(d.width(), d.minimumWidth());
        return QDialog::Rejected;
    });
    EXPECT_FALSE(AbreLoginSistema(nullptr, true));
}

// Starts as if DEMO had logged in with company 5. Two separate sources decide here: the hook
// EmpresasPermitidas fills the list with 5 and 6, while the fixture's member of the same name,
// read by DireitoEmpresa, grants only 5. A company can therefore be listed and still be refused on
// confirmation.
class SelecaoEmpresa : public Login {
protected:
    void SetUp() override {
        Login::SetUp();
        Ambiente->PkUsuario = 41;
        Ambiente->NomeUsuario = u"DEMO"_s;
        Ambiente->PkEmpresa = 5;
        Ambiente->CodigoEmpresa = 1;
        DadosSeguranca().EmpresasPermitidas = [](int sistema, int usuario) {
            EXPECT_EQ(sistema, 3);
            EXPECT_EQ(usuario, 41);
            return QList<TEmpresaPermitida>{{5, 1, u"MATRIZ"_s},
                                            {6, 2, u"FILIAL"_s}};
        };
    }
};

TEST_F(SelecaoEmpresa, EmpresaSemDireitoAvisaEFicaAbertaAOutraTrocaAEmpresa) {
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSelecaoEmpresas&>(d);
        EXPECT_EQ(f.windowTitle(), u"Seleção de Empresas"_s);
        EXPECT_EQ(f.DBLCBEmpresa->currentText(), u"1"_s);
        EXPECT_EQ(f.EdNomeReduz->text(), u"MATRIZ"_s);
        EXPECT_TRUE(f.SelecionaCodigo(2));
        f.BtnConfirma->click(); // 6 is listed but its right was taken away meanwhile
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_FALSE(f.isVisible());
        // Grants the right while the dialog is still in use; the second click confirms the same
        // selection without choosing again.
        EmpresasPermitidas << 6;
        f.BtnConfirma->click();
        return f.result();
    });
    // The result is the company's key, 6, not the code 2 that was selected.
    EXPECT_EQ(SelecionaEmpresa(nullptr, false), 6);
    EXPECT_EQ(TextosMensagens(), QStringList{u"Usuário:DEMO sem direito a esta empresa..."_s});
    EXPECT_EQ(Ambiente->PkEmpresa, 6);
    EXPECT_EQ(LeIni(u"Client"_s, u"EmpresaSelecionada"_s), u"6"_s);
}

// A cancel returns 0 and leaves company 5 current. With the second argument true the chosen key is
// returned but not saved: code 1 gives 5, and the ini entry stays absent.
TEST_F(SelecaoEmpresa, CanceladaOuSoRetornaNaoTrocaAEmpresa) {
    RespostasForm.push_back([](QDialog&) { return QDialog::Rejected; });
    EXPECT_EQ(SelecionaEmpresa(nullptr, false), 0);
    EXPECT_EQ(Ambiente->PkEmpresa, 5);
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSelecaoEmpresas&>(d);
        f.SelecionaCodigo(1);
        f.BtnConfirma->click();
        return f.result();
    });
    EXPECT_EQ(SelecionaEmpresa(nullptr, true), 5);
    EXPECT_EQ(LeIni(u"Client"_s, u"EmpresaSelecionada"_s),
              u"<ausente>"_s);
}

} // namespace
