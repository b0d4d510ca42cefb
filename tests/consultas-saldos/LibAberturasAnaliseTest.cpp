// The openers of the queries by name, as the main menu and its toolbar call them: each is
// registered, checks the right its form is keyed by (with the side) and shows its form.
#include "analysis/LibAberturasAnalise.h"
#include "ApoioConsultas.h"

#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Fixture that runs the openers without a user: rights are answered from Negados, and each window
// or message that appears is noted in Modais and dismissed.
class AberturasConsultas : public ConsultasTeste {
protected:
    void SetUp() override {
        ConsultasTeste::SetUp();
        // Notes each right asked for and answers all five permissions alike: denied if the name is
        // in Negados, granted otherwise.
        DadosSeguranca().LeDireitosForm = [this](int, int, const QString& nome) {
            Pedidos << nome;
            const bool acesso = !Negados.contains(nome);
            return TDireitosForm{acesso, acesso, acesso, acesso, acesso};
        };
        // the "no right" message is answered at once; the forms shown are closed by the timer
        DefineRespondedorForm([this](QDialog& f) -> std::optional<int> {
            // Written as object name, colon, caption, the same form the timer uses, so the test
            // can compare entries from either source.
            Modais << f.objectName() + u":"_s + f.windowTitle();
            return QDialog::Rejected;
        });
        // An opener blocks inside the modal form's own event loop. The timer keeps firing there,
        // closes the form and so lets ExecutaAbertura return; without it the test would hang.
        fecha_.setInterval(20);
        QObject::connect(&fecha_, &QTimer::timeout, [this] {
            // Ticks that find no modal window do nothing, so the timer can run through the whole
            // test.
            if (QWidget* w = QApplication::activeModalWidget()) {
                Modais << w->objectName() + u":"_s + w->windowTitle();
                w->close();
            }
        });
        fecha_.start();
        RegistraAberturasAnalise();
    }
    void TearDown() override {
        // Stopped before the base class cleans up, so no tick can act on a window during that
        // step.
        fecha_.stop();
        ConsultasTeste::TearDown();
    }
    QTimer fecha_;
    QSet<QString> Negados;
    QStringList Pedidos, Modais;
};

// Runs each opener twice, first with its right granted and then denied.
TEST_F(AberturasConsultas, CadaAberturaPedeSeuDireitoEMostraSeuForm) {
    struct Case {
        const char* abertura;
        const char* lado;
        // Given in full for each case because it can't be derived from the form:
        // SelConPagRecAreas, for example, is keyed by SelRelTituloReceberPorCentroCusto.
        const char* direito;
        const char* form; // object name and caption
    };
    const Case cases[] = {
        {"AbreSelConSaldoBancos", nullptr, "SelConSaldoBancos", "SelConSaldoBancos:Saldo dos Bancos"},
        {"AbreSelConExtratoConta", nullptr, "SelConExtratoConta",
         "SelConExtratoConta:Seleção para Extrato Conta"},
        {"AbreSelConTitulosPagarReceber", "P", "SelConTitulosPagar",
         "SelConTitulosPagarReceber:Consulta de Titulos a Pagar"},
        {"AbreSelConBaixaTitulos", "R", "SelConBaixaTitulosReceber",
         "SelConBaixaTitulos:Seleção Consulta Baixas de Titulos a Receber"},
        {"AbreSelConTitulosPagarReceberComBaixa", "P", "SelRelTitulosPagarComBaixa",
         "SelConTitulosPagarComBaixa:Seleção de Titulos a Pagar com Baixas"},
        {"AbreSelRelContasPagarReceber", nullptr, "SelRelContasPagarReceber",
         "SelRelContasPagarReceber:Relatórios Contas a Pagar/Receber"},
        {"AbreSelRelPrazoMedioVencimento", nullptr, "SelRelPrazoMedioVencimento",
         "SelRelPrazoMedioVencimento:Relatório de Prazos de Vencimentos"},
        {"AbreSelRelTitulosPorVendedor", nullptr, "SelRelTitulosPorVendedor",
         "SelRelTitulosPorVendedor:Relatório de Titulos por Vendedor"},
        {"AbreSelConRazaoAuxiliar", "P", "SelConRazaoAuxiliarFornecedor",
         "SelConRazaoAuxiliar:Seleção para Razão Auxiliar de Fornecedores"},
        {"AbreSelRelRazaoAuxiliar", "R", "SelRelRazaoAuxiliarCliente",
         "SelRelRazaoAuxiliar:Seleção para impressão de Razão Auxiliar de Clientes"},
        {"AbreSelConExtratoFinanceiro", "C", "SelConExtratoFinanCliente",
         "SelConExtratoFinanceiro:Seleção para Extrato Financeiro de Clientes"},
        {"AbreSelConPagRecCentroCusto", "P", "SelRelSaldoCreditoFornecedor",
         "SelConPagRecCentroCusto:Contas a Pagar por Centro de Custos"},
        {"AbreSelConPagRecAreas", "R", "SelRelTituloReceberPorCentroCusto",
         "SelConPagRecAreas:Contas a Receber por Áreas"},
        {"AbreSelConPagRecClassFinan", "P", "SelRelTituloPagarPorClassFinan",
         "SelConPagRecClassFinan:Contas a Pagar por Classificação Financeira"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abertura);
        const QString abertura = QString::fromLatin1(c.abertura);
        ASSERT_TRUE(AberturaRegistrada(abertura));
        // Openers without a side receive an empty list, not an empty string.
        const QVariantList args = c.lado ? QVariantList{QString::fromLatin1(c.lado)} : QVariantList{};
        Pedidos.clear();
        Modais.clear();
        ExecutaAbertura(abertura, nullptr, args);
        // Asks only that the right is among those requested, since an opener may ask for others.
        EXPECT_TRUE(Pedidos.contains(QString::fromLatin1(c.direito)));
        // Comparing the whole list also proves that nothing else, such as a message, appeared.
        EXPECT_EQ(Modais, QStringList{QString::fromUtf8(c.form)});
        // without the right nothing of the form is shown
        Negados = {QString::fromLatin1(c.direito)};
        Modais.clear();
        ExecutaAbertura(abertura, nullptr, args);
        ASSERT_EQ(Modais.size(), 1);
        // One window is expected, the refusal, and it must not be the form. section() keeps the
        // part before the colon, so the prefix tested is for instance "SelConSaldoBancos:".
        EXPECT_FALSE(Modais.first().startsWith(QString::fromUtf8(c.form).section(u':', 0, 0) + u":"_s));
        Negados.clear();
    }
}

} // namespace
