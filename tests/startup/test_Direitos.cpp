// Form rights with authorisation by another user, and component rights applied by name.
#include "InicializacaoTeste.h"

#include "client/LibFuncoesSeguranca.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"
#include "platform/remote/Transport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Answers for the server with three functions that note each call in a list. User 41 is logged in
// and may open forms, 50 may include and change, and 60 has a valid password but no rights. The
// lists show who was asked about what, and conferido_ carries the user from a password check to
// the authorisation that follows it.
class Direitos : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        // This is no remote server, just a pointer that is not null: with null the rights code
        // takes the station as not connected and refuses. Nothing may be called through it, so the
        // functions replaced below have to cover whatever a test reaches.
        Ambiente->RemoteServer = reinterpret_cast<TCvRemoteServer*>(this);
        Ambiente->PkUsuario = 41;
        DadosSeguranca().LeDireitosForm = [this](int sistema, int usuario, const QString& form) {
            EXPECT_EQ(sistema, 3);
            Lidos << u"%1:%2"_s.arg(usuario).arg(form);
            // A lost connection and any other failure are raised as different types because they
            // end differently: ERemoteLinkError reaches the caller of VerificaDireito, while the
            // plain Exception becomes a message box in LeDireitosForm.
            if (ServidorFora) throw ERemoteLinkError(u"Não foi possível conectar a 127.0.0.1:211 (Connection refused)"_s);
            if (!ErroLeitura.isEmpty()) throw Exception(ErroLeitura);
            TDireitosForm d;
            if (usuario == 41) d.Acesso = true;            // may open, nothing else
            if (usuario == 50) d.Inclue = d.Altera = true; // the supervisor who authorises
            return d;
        };
        DadosSeguranca().ConfereAutorizante = [this](int, const QString& nome, const QString& senha) {
            Autorizantes << nome + QLatin1Char('/') + senha;
            // Cleared before the comparison, so a wrong name or password also cancels an earlier
            // check and returns 0, which stands for no user.
            conferido_ = 0;
            if (nome == QLatin1String("CHEFE") && senha == QLatin1String("123")) conferido_ = 50;
            if (nome == QLatin1String("ESTAGIO") && senha == QLatin1String("1")) conferido_ = 60;
            return conferido_;
        };
        // The server: the user checked just before authorises what he holds himself (the
        // supervisor 50 includes and changes), once.
        DadosSeguranca().AutorizaOperacao = [this](int sistema, const QString& form, int tipo) {
            EXPECT_EQ(sistema, 3);
            Autorizacoes << u"%1:%2:%3"_s.arg(conferido_).arg(form).arg(tipo);
            // The answer is worked out before conferido_ goes back to 0. A second question without
            // a new password check is therefore refused, and tdExclue is refused even for user 50.
            const bool direito = conferido_ == 50 && (tipo == tdInclue || tipo == tdAltera);
            conferido_ = 0;
            return direito;
        };
    }

    // The refusal box answered through its link with the name and password typed.
    void Autoriza(const QString& nome, const QString& senha) {
        // Two routines are queued, so Autoriza has to be called before the VerificaDireito it
        // serves: the first takes the refusal box, the second the password dialog that follows.
        RespostasForm.push_back([this](QDialog& d) -> std::optional<int> {
            EXPECT_EQ(d.windowTitle(), u"Usuário sem Direito"_s);
            static_cast<TLibMsgErroDireito&>(d).SolicitaAutorizacao();
            return d.result();
        });
        // Captured by value: the routine runs after Autoriza has returned, when the strings its
        // parameters refer to may be gone.
        RespostasForm.push_back([=](QDialog& d) -> std::optional<int> {
            auto& f = static_cast<TLibSenhaOpcional&>(d);
            EXPECT_EQ(f.windowTitle(), u"Senha de Acesso"_s);
            f.EdNomeUsuario->setText(nome);
            f.EdSenha->setText(senha);
            f.BtnOk->click();
            // A wrong password does not accept the dialog. It is then cancelled, as by a user who
            // gives up, so that VerificaDireito can finish with a refusal.
            if (f.result() != QDialog::Accepted) f.BtnCancela->click();
            return f.result();
        });
    }

    QStringList Lidos;
    QStringList Autorizantes;
    QStringList Autorizacoes;
    int conferido_ = 0;
    QString ErroLeitura;
    bool ServidorFora = false;
};

TEST_F(Direitos, DireitoDoUsuarioConcedidoSemPerguntar) {
    EXPECT_TRUE(VerificaDireito(u"CadBancos"_s, tdAcesso));
    EXPECT_TRUE(FormsVistos.isEmpty());
    // One read is enough: the lambda grants Acesso to user 41, so there is nothing to authorise
    // and no form routine is queued.
    EXPECT_EQ(Lidos, QStringList{u"41:CadBancos"_s});
}

TEST_F(Direitos, AutorizacaoPorQuemTemODireitoValeUmaVez) {
    Autoriza(u"CHEFE"_s, u"123"_s);
    EXPECT_TRUE(VerificaDireito(u"CadBancos"_s, tdInclue));
    EXPECT_EQ(Autorizantes, QStringList{u"CHEFE/123"_s});
    // The server reads the authorising user's right (and lets the connection do the operation);
    // the client reads only its own user's.
    EXPECT_EQ(Lidos, QStringList{u"41:CadBancos"_s});
    // An entry reads user, form and type. 50 is the user that CHEFE/123 was checked as, and 0 is
    // tdInclue.
    EXPECT_EQ(Autorizacoes, QStringList{u"50:CadBancos:0"_s});
    // The authorisation covers the operation alone; the user logged in stays the same.
    EXPECT_EQ(Ambiente->PkUsuario, 41);
    // The next check asks again.
    RespostasForm.push_back([](QDialog&) { return QDialog::Accepted; });
    // The box is closed as Accepted without going through SolicitaAutorizacao. That alone grants
    // nothing, and the server is not asked again.
    EXPECT_FALSE(VerificaDireito(u"CadBancos"_s, tdInclue));
    EXPECT_EQ(Autorizacoes.size(), 1);
}

// A station whose configuration file names a user and his password authorises with him without
// showing the password dialog, through the same check on the server; a wrong password there is
// not shown to the user, who gets the dialog with both fields empty.
TEST_F(Direitos, AutorizacaoSilenciosaPeloArquivoDeConfiguracao) {
    // The name is in lower case in the file and reaches the check as CHEFE, the spelling that the
    // lambda compares with.
    GravaIni(u"Login"_s, u"Usuario"_s, u"chefe"_s);
    GravaIni(u"Login"_s, u"Senha"_s, u"123"_s);
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        static_cast<TLibMsgErroDireito&>(d).SolicitaAutorizacao();
        return d.result();
    });
    EXPECT_TRUE(VerificaDireito(u"CadBancos"_s, tdAltera));
    EXPECT_EQ(FormsVistos, QStringList{u"TLibMsgErroDireito"_s});
    EXPECT_EQ(Autorizantes, QStringList{u"CHEFE/123"_s});
    EXPECT_EQ(Autorizacoes, QStringList{u"50:CadBancos:1"_s});

    GravaIni(u"Login"_s, u"Senha"_s, u"999"_s);
    FormsVistos.clear();
    Autorizantes.clear();
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        static_cast<TLibMsgErroDireito&>(d).SolicitaAutorizacao();
        return d.result();
    });
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TLibSenhaOpcional&>(d);
        EXPECT_EQ(f.EdNomeUsuario->text(), QString());
        EXPECT_EQ(f.EdSenha->text(), QString());
        return QDialog::Rejected;
    });
    EXPECT_FALSE(VerificaDireito(u"CadBancos"_s, tdAltera));
    EXPECT_EQ(FormsVistos, (QStringList{u"TLibMsgErroDireito"_s, u"TLibSenhaOpcional"_s}));
    // There is a single entry because the password dialog was rejected before anything was sent:
    // the one check made is the silent one, with the password of the file.
    EXPECT_EQ(Autorizantes, QStringList{u"CHEFE/999"_s});
    EXPECT_TRUE(TextosMensagens().isEmpty()) << TextosMensagens().join(u" | "_s).toStdString();
}

TEST_F(Direitos, AutorizanteSemODireitoOuSenhaErrada) {
    // ESTAGIO/1 passes the password check as user 60 and is stopped later, by AutorizaOperacao.
    // CHEFE with a wrong password is stopped one step earlier, by ConfereAutorizante. The two
    // messages tell the cases apart.
    Autoriza(u"ESTAGIO"_s, u"1"_s);
    EXPECT_FALSE(VerificaDireito(u"CadBancos"_s, tdExclue));
    EXPECT_EQ(TextosMensagens(), QStringList{
                                     u"Usuário Autorizante sem direito. Contate o Supervisor do Sistema."_s});
    Mensagens.clear();
    Autoriza(u"CHEFE"_s, u"errada"_s);
    EXPECT_FALSE(VerificaDireito(u"CadBancos"_s, tdAltera));
    EXPECT_EQ(TextosMensagens(), QStringList{u"Usuário ou Senha Inválido"_s});
}

TEST_F(Direitos, TipoDesconhecidoNuncaConcede) {
    RespostasForm.push_back([](QDialog&) { return QDialog::Accepted; });
    // A type outside the known ones still ends in the refusal box, and accepting the box does not
    // turn the answer into a yes.
    EXPECT_FALSE(VerificaDireito(u"CadBancos"_s, 7));
}

TEST_F(Direitos, ErrosAoLerOsDireitosDaTela) {
    struct Caso {
        const char* erro;
        const char* mostrada;
    };
    // Text that says the form is not registered is shown as it came, with or without the form's
    // name in front. The key violation says nothing useful to the user and is replaced by a
    // message built from the form's name.
    const Caso casos[] = {
        {"Tela/Form não cadastrado", "Tela/Form não cadastrado"},
        {"CadXyz: Tela/Form não cadastrado", "CadXyz: Tela/Form não cadastrado"},
        {"violação de chave", "Tela:CadXyz não cadastrada..."},
    };
    for (const Caso& c : casos) {
        ErroLeitura = QString::fromUtf8(c.erro);
        Mensagens.clear();
        // All start as true, so the failed read has to clear them. A caller that looks at the
        // flags and not at the return value must not find rights left over from before.
        bool a = true, i = true, al = true, e = true, im = true;
        EXPECT_FALSE(LeDireitosForm(3, 41, u"CadXyz"_s, a, i, al, e, im));
        EXPECT_FALSE(a || i || al || e || im);
        EXPECT_EQ(TextosMensagens(), QStringList{QString::fromUtf8(c.mostrada)}) << c.erro;
    }
}

// The server gone while the user works: opening a form says the server is out of reach, not
// that the form is missing from the rights nor that the user lacks the right (whose box would
// offer an authorisation nobody could give now).
TEST_F(Direitos, ServidorForaNaoPareceFaltaDeDireito) {
    ServidorFora = true;
    try {
        VerificaDireito(u"CadPaises"_s, tdAcesso);
        // Reached when the error was swallowed on the way. ADD_FAILURE marks the test as failed
        // without leaving it, so the checks for boxes and forms below still run.
        ADD_FAILURE() << "a falha da conexão não chegou a quem abriu a tela";
    } catch (const ERemoteLinkError& e) {
        EXPECT_EQ(e.Message(), u"Não foi possível conectar a 127.0.0.1:211 (Connection refused)"_s);
    }
    EXPECT_TRUE(TextosMensagens().isEmpty()) << TextosMensagens().join(u" | "_s).toStdString();
    EXPECT_TRUE(FormsVistos.isEmpty());
    // once the server is back the rights are read again
    ServidorFora = false;
    EXPECT_TRUE(VerificaDireito(u"CadPaises"_s, tdAcesso));
}

TEST_F(Direitos, SemConexaoNadaEhConcedido) {
    Ambiente->RemoteServer = nullptr;
    bool a = true, i = true, al = true, e = true, im = true;
    EXPECT_FALSE(LeDireitosForm(3, 41, u"CadBancos"_s, a, i, al, e, im));
    EXPECT_FALSE(a);
    EXPECT_FALSE(VerificaDireitoEmpresa(3, 41, 5, true));
    // The lambda would have granted Acesso to user 41. The empty list shows that the connection is
    // looked at before any rights are read.
    EXPECT_TRUE(Lidos.isEmpty());
}

// Builds a small form and serves Linhas as the rights of user 41 on it. TCvSeguranca asks for the
// rights under the form's objectName and matches each row with the objectName of a component, not
// with its caption, so renaming a component cuts it off from its row.
class Componentes : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        Ambiente->RemoteServer = reinterpret_cast<TCvRemoteServer*>(this);
        Ambiente->PkUsuario = 41;
        form.setObjectName(u"ConsultaTitulos"_s);
        auto* v = new QVBoxLayout(&form);
        btnImprime = new QPushButton(u"Imprime"_s, &form);
        btnImprime->setObjectName(u"BtnImprime"_s);
        edValor = new QLineEdit(&form);
        edValor->setObjectName(u"EdValor"_s);
        abas = new QTabWidget(&form);
        pagina = new QWidget;
        pagina->setObjectName(u"TsConsolidado"_s);
        // The pages are created without a parent because addTab hands them to the tab widget. The
        // order of the calls fixes the indexes used in the tests: Geral is 0 and Consolidado is 1.
        abas->addTab(new QWidget, u"Geral"_s);
        abas->addTab(pagina, u"Consolidado"_s);
        acao = new QAction(u"Exporta"_s, &form);
        acao->setObjectName(u"AcExporta"_s);
        for (QWidget* w :
             {static_cast<QWidget*>(btnImprime), static_cast<QWidget*>(edValor), static_cast<QWidget*>(abas)})
            v->addWidget(w);
        DadosSeguranca().LeDireitosComponentes = [this](int sistema, int usuario, const QString& nome) {
            EXPECT_EQ(sistema, 3);
            EXPECT_EQ(usuario, 41);
            EXPECT_EQ(nome, u"ConsultaTitulos"_s);
            return Linhas;
        };
    }
    QWidget form;
    // The widgets and the action are children of form, which deletes them; these pointers own
    // nothing.
    QPushButton* btnImprime;
    QLineEdit* edValor;
    QTabWidget* abas;
    QWidget* pagina;
    QAction* acao;
    // The first flag is the right to use the component, the second the right to see it. The name
    // "btnimprime" still finds BtnImprime, so case does not matter, and a row such as NaoExiste,
    // with no component, is passed over.
    QList<TDireitoComponente> Linhas{{u"btnimprime"_s, false, true},
                                     {u"EdValor"_s, true, false},
                                     {u"TsConsolidado"_s, true, false},
                                     {u"AcExporta"_s, false, false},
                                     {u"NaoExiste"_s, false, false}};
};

TEST_F(Componentes, DireitosAplicadosPeloNomeERestaurados) {
    TCvSeguranca seg(&form);
    seg.AplicaDireitos();
    EXPECT_FALSE(btnImprime->isEnabled());
    // isHidden and not isVisible, because the form is not shown in this test: isVisible would be
    // false for edValor with or without the right.
    EXPECT_TRUE(edValor->isHidden());
    // The row names the page, but it is the page's tab that disappears.
    EXPECT_FALSE(abas->isTabVisible(1));
    EXPECT_TRUE(abas->isTabVisible(0));
    EXPECT_FALSE(acao->isEnabled());
    EXPECT_FALSE(acao->isVisible());
    seg.RestauraDireitos();
    EXPECT_TRUE(btnImprime->isEnabled());
    EXPECT_FALSE(edValor->isHidden());
    EXPECT_TRUE(abas->isTabVisible(1));
    EXPECT_TRUE(acao->isEnabled());
}

TEST_F(Componentes, SoVisibilidadeOuSoHabilitacao) {
    TCvSeguranca seg(&form);
    seg.AplicaVisibilidade();
    EXPECT_TRUE(btnImprime->isEnabled());
    EXPECT_TRUE(edValor->isHidden());
    // Without this, edValor would stay hidden from AplicaVisibilidade and the last check would
    // fail.
    seg.RestauraDireitos();
    seg.AplicaHabilitacao();
    EXPECT_FALSE(btnImprime->isEnabled());
    EXPECT_FALSE(edValor->isHidden());
}

TEST_F(Componentes, HabilitarOuMostrarNaoPassaPorCimaDoDireito) {
    TCvSeguranca seg(&form);
    seg.AplicaDireitos();
    // What counts is the request and the right together. The row of btnImprime denies its use, so
    // enabling it has no effect; the row of edValor denies only its display, so enabling and
    // disabling it work as asked.
    seg.HabilitaComponente(btnImprime, true);
    EXPECT_FALSE(btnImprime->isEnabled());
    seg.MostraComponente(edValor, true);
    EXPECT_TRUE(edValor->isHidden());
    seg.HabilitaComponente(edValor, false);
    EXPECT_FALSE(edValor->isEnabled());
    seg.HabilitaComponente(edValor, true);
    EXPECT_TRUE(edValor->isEnabled());
}

TEST_F(Componentes, EsconderValeMesmoSemDireitosLidos) {
    TCvSeguranca seg(&form);
    // No Aplica method has run, so no right stands in the way and the button follows the call in
    // both directions.
    seg.MostraComponente(btnImprime, false);
    EXPECT_TRUE(btnImprime->isHidden());
    seg.MostraComponente(btnImprime, true);
    EXPECT_FALSE(btnImprime->isHidden());
}

} // namespace
