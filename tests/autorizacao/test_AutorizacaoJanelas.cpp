// A clerk who may only open the regions' register and the payables settlements, at her station,
// and her supervisor DEMO (a general supervisor) who authorises at that station what she may not
// do: through the real windows, by key and mouse, with the server checking every step. The message
// boxes are answered by script; the rights dialog and the password dialog are the real ones.
#include "ApoioBaixas.h"
#include "FixtureEmpresas.h"
#include "client/LibFuncoesSeguranca.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCadConfigPadraoForms.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "db/CriaBancoDados.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FCadRegiao.h"
#include "masterdata/LibServicosToolBar.h"
#include "payables/FBaixaTitPagarSimpl.h"
#include "platform/dataset/Field.h"
#include "server/LibLoginServidor.h"
#include "tests/support/SenhaTeste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What the person does at each modal window, in order: the window expected (its object name) and
// what is done on it. A step may open the next window, which is served from within it.
class TRoteiro {
public:
    struct TPasso {
        QString janela;
        std::function<void(QWidget&)> acao;
    };
    explicit TRoteiro(std::vector<TPasso> passos) : passos_(std::move(passos)) {
        relogio_.start();
        Arma();
    }
    ~TRoteiro() {
        for (auto& t : timers_)
            t->stop();
    }
    size_t Feitos() const { return proximo_; }
    QStringList Janelas;

private:
    // A timer that keeps looking while an action runs: a timer is not fired again from within
    // its own action, and the action's window runs a loop of its own.
    void Arma() {
        auto t = std::make_unique<QTimer>();
        QTimer* p = t.get();
        QObject::connect(p, &QTimer::timeout, [this, p] { Verifica(p); });
        p->start(20);
        timers_.push_back(std::move(t));
    }
    void Verifica(QTimer* timer) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (proximo_ < passos_.size() && w->objectName() == passos_[proximo_].janela) {
            Janelas << w->objectName();
            TPasso& p = passos_[proximo_++];
            relogio_.restart();
            timer->stop();
            Arma();
            p.acao(*w);
            return;
        }
        // a window nobody expected, or one left waiting: closed so that the test ends
        if (relogio_.elapsed() > 10000) {
            Janelas << u"(fechada) "_s + w->objectName();
            relogio_.restart();
            w->close();
        }
    }
    std::vector<TPasso> passos_;
    size_t proximo_ = 0;
    std::vector<std::unique_ptr<QTimer>> timers_;
    QElapsedTimer relogio_;
};

// The link "clicando aqui." of the rights dialog, clicked with the mouse on its text.
void ClicaAutorizacao(QWidget& janela) {
    auto* link = janela.findChild<QLabel*>(u"LbAutorizacao"_s);
    ASSERT_NE(link, nullptr);
    const QPoint texto(link->fontMetrics().horizontalAdvance(u"clicando"_s) / 2, link->height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, {}, texto);
}

// The dialog's Ok button, clicked.
void ClicaOk(QWidget& janela) {
    auto* ok = janela.findChild<QPushButton*>(u"BtnOk"_s);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Name and password typed into the password dialog, then Ok.
std::function<void(QWidget&)> Digita(const QString& nome, const QString& senha) {
    return [nome, senha](QWidget& janela) {
        auto* edNome = janela.findChild<QLineEdit*>(u"EdNomeUsuario"_s);
        auto* edSenha = janela.findChild<QLineEdit*>(u"EdSenha"_s);
        ASSERT_TRUE(edNome && edSenha);
        edNome->setFocus();
        QTest::keyClicks(edNome, nome);
        QTest::keyClick(edNome, Qt::Key_Tab);
        QTest::keyClicks(edSenha, senha);
        ClicaOk(janela);
    };
}

// The password dialog left with Esc-like cancel.
void Cancela(QWidget& janela) {
    auto* c = janela.findChild<QPushButton*>(u"BtnCancela"_s);
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c, Qt::LeftButton);
}

const QString kRecusaAutorizante = u"Usuário Autorizante sem direito. Contate o Supervisor do Sistema."_s;
const QString kSenhaInvalida = u"Usuário ou Senha Inválido"_s;
const QString kDireitoMsg = u"LibMsgErroDireito"_s;
const QString kSenhaOpcional = u"LibSenhaOpcional"_s;

class AutorizacaoJanelas : public BaixasTeste {
protected:
    void SetUp() override {
        BaixasTeste::SetUp();
        for (
            const QString& sql : {
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (52, 'CLARA', 52, 'N', 'S')"_s,
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (53, 'ESTAGIO', 53, 'N', 'S')"_s,
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (80, 'DEMO', 80, 'S', 'S')"_s,
                u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (70, 52, 3, 'N')"_s,
                u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (71, 53, 3, 'N')"_s,
                u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (72, 70, 1)"_s,
                u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (73, 71, 1)"_s,
                // CLARA opens the two forms and does nothing more there; ESTAGIO only opens them
                u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                u"EXCLUE, "
                u"IMPRIME)\n"
                "select next value for G_FORMSUSUARIO, U.PK, F.PK, 'S', 'N', 'N', 'N', 'N'\n"
                "from FORMS F cross join USUARIOSPORSISTEMA U\n"
                "where F.FK_SISTEMAS = 3 and U.PK in (70, 71)\n"
                "  and upper(F.NOMEINTERNO) in ('CADREGIAO', 'CADBAIXATITULOSPAGAR')"_s,
            })
            Executa(sql);
        senhateste::Define(cenario_->Servidor().Anexo(), u"CLARA"_s, u"CLARA1"_s);
        senhateste::Define(cenario_->Servidor().Anexo(), u"ESTAGIO"_s, u"ESTAGIO1"_s);
        senhateste::Define(cenario_->Servidor().Anexo(), u"DEMO"_s, u"DEMO1"_s);
        Conecta(u"CLARA"_s, u"CLARA1"_s, 52);
        // the wrong passwords typed here wait for nothing
        DefineEsperaLogin([](int) {});
        // the program's rights: read from the server, authorised through the real dialogs
        InstalaServicosToolBar();
    }
    void TearDown() override {
        DefineEsperaLogin({});
        DefineAutorizaOperacao(nullptr);
        DefineEncerraAutorizacao(nullptr);
        DefineExibeUsuarioSemDireito(nullptr);
        DefineAplicaSegurancaForm(nullptr);
        DefineArmazemConfiguracaoPadrao(nullptr);
        BaixasTeste::TearDown();
    }
    int Regioes(const QString& descricao) {
        return Conta(u"select count(*) from REGIAO where DESCRICAO = '%1'"_s.arg(descricao));
    }
    std::unique_ptr<TCadRegiao> AbreRegioes() {
        auto f = std::make_unique<TCadRegiao>(nullptr);
        EXPECT_TRUE(f->Inicializa(0));
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    // A new region typed into the register that the authorised insert opened, saved with Alt+G.
    static void DigitaRegiao(TCadRegiao& f, const QString& codigo, const QString& descricao) {
        QTest::keyClicks(f.DbENCodRegiao, codigo);
        QTest::keyClick(f.DbENCodRegiao, Qt::Key_Tab);
        QTest::keyClicks(f.DbECDescricao, descricao);
        QTest::keyClick(&f, Qt::Key_G, Qt::AltModifier);
    }
};

// The clerk's "+" stays usable; DEMO authorises the insert through "clicando aqui."; the region is
// saved; the next insert (the register starts one at once) asks again, and is left.
TEST_F(AutorizacaoJanelas, RegiaoIncluidaComAutorizacaoDoSupervisorEPerguntaDeNovo) {
    auto f = AbreRegioes();
    ASSERT_TRUE(f->ToolBar->BotaoInclue->isEnabled());
    {
        TRoteiro r({{kDireitoMsg, ClicaAutorizacao}, {kSenhaOpcional, Digita(u"demo"_s, u"demo1"_s)}});
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        EXPECT_EQ(r.Feitos(), 2u) << r.Janelas.join(u", "_s).toStdString();
    }
    ASSERT_EQ(f->ToolBar->Estado, 1) << Textos.join(u" | "_s).toStdString();
    {
        // after the save the register starts the next insert, which asks again: the clerk leaves
        // the rights dialog with Ok
        TRoteiro r({{kDireitoMsg, ClicaOk}});
        DigitaRegiao(*f, u"71"_s, u"NORTE"_s);
        EXPECT_EQ(r.Feitos(), 1u) << r.Janelas.join(u", "_s).toStdString();
    }
    EXPECT_EQ(Regioes(u"NORTE"_s), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    // Alt+I asks again as well; the clerk leaves it
    {
        TRoteiro r({{kDireitoMsg, ClicaOk}});
        QTest::keyClick(f.get(), Qt::Key_I, Qt::AltModifier);
        EXPECT_EQ(r.Feitos(), 1u);
    }
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Conta(u"select count(*) from REGIAO"_s), 1);
    EXPECT_FALSE(Textos.contains(kRecusaAutorizante));
}

// DEMO authorises an insert and the clerk cancels it: the server is told, and a region sent
// afterwards on her connection, as a client that skips the toolbar would send it, is refused for
// her rights and not written. Asked again, DEMO's authorisation lets her save.
TEST_F(AutorizacaoJanelas, InclusaoAutorizadaECanceladaNaoGravaDepois) {
    auto f = AbreRegioes();
    f->ToolBar->InclusaoEmLote = false;
    {
        TRoteiro r({{kDireitoMsg, ClicaAutorizacao}, {kSenhaOpcional, Digita(u"DEMO"_s, u"DEMO1"_s)}});
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        EXPECT_EQ(r.Feitos(), 2u) << r.Janelas.join(u", "_s).toStdString();
    }
    ASSERT_EQ(f->ToolBar->Estado, 1) << Textos.join(u" | "_s).toStdString();
    const int pk = f->ToolBar->DataSet()->FieldByName(u"PK")->AsInteger();
    // Cancel, and "Sim" to "Deseja Cancelar a Operação ?"
    QTest::mouseClick(f->ToolBar->BotaoCancela, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Deseja Cancelar a Operação ?"_s));
    const auto gravaDireto = [&](const QString& descricao) {
        TClientDataSet* ds = f->ToolBar->DataSet();
        ds->Append();
        ds->FieldByName(u"PK")->SetAsInteger(pk);
        ds->FieldByName(u"CODREGIAO")->SetAsInteger(72);
        ds->FieldByName(u"DESCRICAO")->SetAsString(descricao);
        ds->Post();
        QString r = u"(gravado)"_s;
        try {
            if (ds->ApplyUpdates(0) != 0) r = u"(recusado)"_s;
        } catch (const Exception& e) {
            r = e.Message();
        }
        ds->CancelUpdates();
        return r;
    };
    EXPECT_NE(gravaDireto(u"FORJADA"_s), u"(gravado)"_s);
    EXPECT_EQ(Regioes(u"FORJADA"_s), 0);
    // through the toolbar it is asked for again, and then saved
    {
        TRoteiro r({{kDireitoMsg, ClicaAutorizacao}, {kSenhaOpcional, Digita(u"DEMO"_s, u"DEMO1"_s)}});
        QTest::keyClick(f.get(), Qt::Key_I, Qt::AltModifier);
        EXPECT_EQ(r.Feitos(), 2u) << r.Janelas.join(u", "_s).toStdString();
    }
    ASSERT_EQ(f->ToolBar->Estado, 1);
    DigitaRegiao(*f, u"73"_s, u"SUL"_s);
    EXPECT_EQ(Regioes(u"SUL"_s), 1) << Textos.join(u" | "_s).toStdString();
}

// A supervisor of nothing (ESTAGIO only opens the form) is told so and nothing is written; a wrong
// password keeps the password dialog open; DEMO then authorises.
TEST_F(AutorizacaoJanelas, AutorizanteSemDireitoESenhaErrada) {
    auto f = AbreRegioes();
    f->ToolBar->InclusaoEmLote = false;
    {
        TRoteiro r({{kDireitoMsg, ClicaAutorizacao},
                    {kSenhaOpcional, Digita(u"ESTAGIO"_s, u"ESTAGIO1"_s)},
                    // asked again: the wrong password, then nobody
                    {kDireitoMsg, ClicaAutorizacao},
                    {kSenhaOpcional,
                     [](QWidget& w) {
                         Digita(u"DEMO"_s, u"ERRADA"_s)(w);
                         // the dialog stays, its name focused for another try
                         EXPECT_TRUE(w.isVisible());
                         Cancela(w);
                     }},
                    {kDireitoMsg, ClicaOk}});
        QTest::mouseClick(f->ToolBar->BotaoInclue, Qt::LeftButton);
        EXPECT_EQ(r.Feitos(), 5u) << r.Janelas.join(u", "_s).toStdString();
    }
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_EQ(Textos, (QStringList{kRecusaAutorizante, kSenhaInvalida}));
    EXPECT_EQ(Conta(u"select count(*) from REGIAO"_s), 0);
}

// The simplified settlement of a payable opened by the clerk: DEMO authorises it, the clerk
// confirms with the mouse, and the payment is stored, whole and consistent.
TEST_F(AutorizacaoJanelas, BaixaSimplificadaAutorizadaEGravadaPelaAtendente) {
    Parcela(11, "P", u"300"_s, QDate::currentDate());
    Executa(u"update PARCPAGARRECEBER set FK_CONTACORRENTE = 1 where PK = 11"_s);
    bool confirmou = false;
    TRoteiro r({{kDireitoMsg, ClicaAutorizacao},
                {kSenhaOpcional, Digita(u"DEMO"_s, u"DEMO1"_s)},
                {u"BaixaTitulosPagarSimpl"_s, [&confirmou](QWidget& w) {
                     auto* ok = w.findChild<QPushButton*>(u"BtnConfirma"_s);
                     ASSERT_NE(ok, nullptr);
                     QTest::mouseClick(ok, Qt::LeftButton);
                     confirmou = !w.isVisible();
                     if (!confirmou) w.close();
                 }}});
    const Currency pago = AbreBaixaTitPagarSimpl(nullptr, 0, 11);
    EXPECT_EQ(r.Feitos(), 3u) << r.Janelas.join(u", "_s).toStdString();
    EXPECT_TRUE(confirmou) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(pago, Currency(300));
    const int baixa = Conta(u"select max(FK_BAIXAPAGARRECEBER) from PARCELASPAGASBAIXA where "
                            "FK_PARCELAPAGARRECEBER = 11"_s);
    ASSERT_GT(baixa, 0);
    EXPECT_EQ(Conservacao(baixa), QString());
    EXPECT_EQ(Status(11), 11);
    // stored by the clerk, not by her supervisor
    EXPECT_EQ(Conta(u"select FK_USUARIO from BAIXAPAGARRECEBER where PK = %1"_s.arg(baixa)), 52);
}

// Without anybody's authorisation the settlement does not open and nothing is stored.
TEST_F(AutorizacaoJanelas, BaixaSemAutorizacaoNaoAbre) {
    Parcela(11, "P", u"300"_s, QDate::currentDate());
    TRoteiro r({{kDireitoMsg, ClicaOk}});
    EXPECT_EQ(AbreBaixaTitPagarSimpl(nullptr, 0, 11), Currency());
    EXPECT_EQ(r.Feitos(), 1u);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

} // namespace
