// Form rights with authorisation by another user, and component rights applied by name.
#include "InicializacaoTeste.h"

#include "client/LibFuncoesSeguranca.h"
#include "framework/LibAmbiente.h"
#include "platform/core/Exceptions.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

class Direitos : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        Ambiente->RemoteServer = reinterpret_cast<TCvRemoteServer*>(this);
        Ambiente->PkUsuario = 41;
        DadosSeguranca().LeDireitosForm = [this](int sistema, int usuario, const QString& form) {
            EXPECT_EQ(sistema, 3);
            Lidos << QStringLiteral("%1:%2").arg(usuario).arg(form);
            if (!ErroLeitura.isEmpty()) throw Exception(ErroLeitura);
            TDireitosForm d;
            if (usuario == 41) d.Acesso = true;            // may open, nothing else
            if (usuario == 50) d.Inclue = d.Altera = true; // the supervisor who authorises
            return d;
        };
        DadosSeguranca().ConfereAutorizante = [this](int, const QString& nome, const QString& senha) {
            Autorizantes << nome + QLatin1Char('/') + senha;
            if (nome == QLatin1String("CHEFE") && senha == QLatin1String("123")) return 50;
            if (nome == QLatin1String("ESTAGIO") && senha == QLatin1String("1")) return 60;
            return 0;
        };
    }

    // The refusal box answered through its link with the name and password typed.
    void Autoriza(const QString& nome, const QString& senha) {
        RespostasForm.push_back([this](QDialog& d) -> std::optional<int> {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Usuário sem Direito"));
            static_cast<TLibMsgErroDireito&>(d).SolicitaAutorizacao();
            return d.result();
        });
        RespostasForm.push_back([=](QDialog& d) -> std::optional<int> {
            auto& f = static_cast<TLibSenhaOpcional&>(d);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Senha de Acesso"));
            f.EdNomeUsuario->setText(nome);
            f.EdSenha->setText(senha);
            f.BtnOk->click();
            if (f.result() != QDialog::Accepted) f.BtnCancela->click();
            return f.result();
        });
    }

    QStringList Lidos;
    QStringList Autorizantes;
    QString ErroLeitura;
};

TEST_F(Direitos, DireitoDoUsuarioConcedidoSemPerguntar) {
    EXPECT_TRUE(VerificaDireito(QStringLiteral("CadBancos"), tdAcesso));
    EXPECT_TRUE(FormsVistos.isEmpty());
    EXPECT_EQ(Lidos, QStringList{QStringLiteral("41:CadBancos")});
}

TEST_F(Direitos, AutorizacaoPorQuemTemODireitoValeUmaVez) {
    Autoriza(QStringLiteral("CHEFE"), QStringLiteral("123"));
    EXPECT_TRUE(VerificaDireito(QStringLiteral("CadBancos"), tdInclue));
    EXPECT_EQ(Autorizantes, QStringList{QStringLiteral("CHEFE/123")});
    EXPECT_EQ(Lidos, (QStringList{QStringLiteral("41:CadBancos"), QStringLiteral("50:CadBancos")}));
    EXPECT_EQ(Ambiente->PkUsuario, 41);
    // The next check asks again.
    RespostasForm.push_back([](QDialog&) { return QDialog::Accepted; });
    EXPECT_FALSE(VerificaDireito(QStringLiteral("CadBancos"), tdInclue));
}

TEST_F(Direitos, AutorizanteSemODireitoOuSenhaErrada) {
    Autoriza(QStringLiteral("ESTAGIO"), QStringLiteral("1"));
    EXPECT_FALSE(VerificaDireito(QStringLiteral("CadBancos"), tdExclue));
    EXPECT_EQ(TextosMensagens(), QStringList{QStringLiteral(
                                     "Usuário Autorizante sem direito. Contate o Supervisor do Sistema.")});
    Mensagens.clear();
    Autoriza(QStringLiteral("CHEFE"), QStringLiteral("errada"));
    EXPECT_FALSE(VerificaDireito(QStringLiteral("CadBancos"), tdAltera));
    EXPECT_EQ(TextosMensagens(), QStringList{QStringLiteral("Usuário ou Senha Inválido")});
}

TEST_F(Direitos, TipoDesconhecidoNuncaConcede) {
    RespostasForm.push_back([](QDialog&) { return QDialog::Accepted; });
    EXPECT_FALSE(VerificaDireito(QStringLiteral("CadBancos"), 7));
}

TEST_F(Direitos, ErrosAoLerOsDireitosDaTela) {
    struct Caso {
        const char* erro;
        const char* mostrada;
    };
    const Caso casos[] = {
        {"Tela/Form não cadastrado", "Tela/Form não cadastrado"},
        {"CadXyz: Tela/Form não cadastrado", "CadXyz: Tela/Form não cadastrado"},
        {"violação de chave", "Tela:CadXyz não cadastrada..."},
    };
    for (const Caso& c : casos) {
        ErroLeitura = QString::fromUtf8(c.erro);
        Mensagens.clear();
        bool a = true, i = true, al = true, e = true, im = true;
        EXPECT_FALSE(LeDireitosForm(3, 41, QStringLiteral("CadXyz"), a, i, al, e, im));
        EXPECT_FALSE(a || i || al || e || im);
        EXPECT_EQ(TextosMensagens(), QStringList{QString::fromUtf8(c.mostrada)}) << c.erro;
    }
}

TEST_F(Direitos, SemConexaoNadaEhConcedido) {
    Ambiente->RemoteServer = nullptr;
    bool a = true, i = true, al = true, e = true, im = true;
    EXPECT_FALSE(LeDireitosForm(3, 41, QStringLiteral("CadBancos"), a, i, al, e, im));
    EXPECT_FALSE(a);
    EXPECT_FALSE(VerificaDireitoEmpresa(3, 41, 5, true));
    EXPECT_TRUE(Lidos.isEmpty());
}

class Componentes : public TesteInicializacao {
protected:
    void SetUp() override {
        TesteInicializacao::SetUp();
        Ambiente->RemoteServer = reinterpret_cast<TCvRemoteServer*>(this);
        Ambiente->PkUsuario = 41;
        form.setObjectName(QStringLiteral("ConsultaTitulos"));
        auto* v = new QVBoxLayout(&form);
        btnImprime = new QPushButton(QStringLiteral("Imprime"), &form);
        btnImprime->setObjectName(QStringLiteral("BtnImprime"));
        edValor = new QLineEdit(&form);
        edValor->setObjectName(QStringLiteral("EdValor"));
        abas = new QTabWidget(&form);
        pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("TsConsolidado"));
        abas->addTab(new QWidget, QStringLiteral("Geral"));
        abas->addTab(pagina, QStringLiteral("Consolidado"));
        acao = new QAction(QStringLiteral("Exporta"), &form);
        acao->setObjectName(QStringLiteral("AcExporta"));
        for (QWidget* w :
             {static_cast<QWidget*>(btnImprime), static_cast<QWidget*>(edValor), static_cast<QWidget*>(abas)})
            v->addWidget(w);
        DadosSeguranca().LeDireitosComponentes = [this](int sistema, int usuario, const QString& nome) {
            EXPECT_EQ(sistema, 3);
            EXPECT_EQ(usuario, 41);
            EXPECT_EQ(nome, QStringLiteral("ConsultaTitulos"));
            return Linhas;
        };
    }
    QWidget form;
    QPushButton* btnImprime;
    QLineEdit* edValor;
    QTabWidget* abas;
    QWidget* pagina;
    QAction* acao;
    QList<TDireitoComponente> Linhas{{QStringLiteral("btnimprime"), false, true},
                                     {QStringLiteral("EdValor"), true, false},
                                     {QStringLiteral("TsConsolidado"), true, false},
                                     {QStringLiteral("AcExporta"), false, false},
                                     {QStringLiteral("NaoExiste"), false, false}};
};

TEST_F(Componentes, DireitosAplicadosPeloNomeERestaurados) {
    TCvSeguranca seg(&form);
    seg.AplicaDireitos();
    EXPECT_FALSE(btnImprime->isEnabled());
    EXPECT_TRUE(edValor->isHidden());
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
    seg.RestauraDireitos();
    seg.AplicaHabilitacao();
    EXPECT_FALSE(btnImprime->isEnabled());
    EXPECT_FALSE(edValor->isHidden());
}

TEST_F(Componentes, HabilitarOuMostrarNaoPassaPorCimaDoDireito) {
    TCvSeguranca seg(&form);
    seg.AplicaDireitos();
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
    seg.MostraComponente(btnImprime, false);
    EXPECT_TRUE(btnImprime->isHidden());
    seg.MostraComponente(btnImprime, true);
    EXPECT_FALSE(btnImprime->isHidden());
}

} // namespace
