// Collection e-mails: the bodies of both kinds to the letter, and the form through the server with
// a recording send: overdue against to-fall-due instalments (today only in "a Vencer"), one e-mail
// per marked customer with one "Documento:" line per instalment, a customer without a financial
// address skipped and listed in the one closing message.
#include "FixtureBoletos.h"
#include "banking/FSelEmailCobranca.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"

#include <QPushButton>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_sel_email_cobranca {

using namespace Qt::StringLiterals;

// The bodies are compared whole, so each accent, space and lone \r counts. The flag changes only
// the opening sentence: true for overdue, false for to fall due.
TEST(CorpoEmailCobranca, TextosDosDoisTipos) {
    // Raw currency counts ten-thousandths: 12345678900 is printed as 1.234.567,89 and 500 as 0,05.
    const std::vector<TParcelaCobranca> parcelas = {
        {u"123/1"_s, FromQDate(QDate(2026, 3, 1)), FromQDate(QDate(2026, 4, 10)), Currency::FromRaw(12345678900)},
        {u"123/2"_s, FromQDate(QDate(2026, 3, 1)), FromQDate(QDate(2026, 5, 10)), Currency::FromRaw(500)},
    };
    EXPECT_EQ(CorpoEmailCobranca(true, parcelas, u"MATRIZ LTDA"_s, u"(41) 3333-4444"_s, u"www.matriz.com.br"_s),
              u"Informamos que não constam em nossos controles a quitação do(s) título(s) abaixo.\r\r"
              "Documento: 123/1 Emissão: 01/03/2026 Vencimento: 10/04/2026 Valor: R$ 1.234.567,89\r"
              "Documento: 123/2 Emissão: 01/03/2026 Vencimento: 10/05/2026 Valor: R$ 0,05\r"
              "\rCaso os pagamentos já tenham sido realizados, favor desconsiderar este email.\r"
              "\rQuaisquer dúvidas favor entrar em contato.\r"
              "\rAtenciosamente,\r\rMATRIZ LTDA\rFone: (41) 3333-4444\rwww.matriz.com.br"_s);
    // With no phone and no site the "Fone: " label stays and the \r after it is still written, so
    // the body ends in \r; the full version above ends in the site with no \r behind it.
    EXPECT_EQ(CorpoEmailCobranca(false, {parcelas[0]}, u"M"_s, QString(), QString()),
              u"Segue abaixo relação de título(s) a vencer.\r\r"
              "Documento: 123/1 Emissão: 01/03/2026 Vencimento: 10/04/2026 Valor: R$ 1.234.567,89\r"
              "\rCaso os pagamentos já tenham sido realizados, favor desconsiderar este email.\r"
              "\rQuaisquer dúvidas favor entrar em contato.\r"
              "\rAtenciosamente,\r\rM\rFone: \r"_s);
}

namespace {
// Filled by position in the recorder. All three fields are QString, so a changed order would still
// compile and mix up the assertions.
struct Enviado {
    QString para, assunto, corpo;
};

class EmailCobranca : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        // The body's signature is expected to show this name and phone; the end of the overdue
        // e-mail depends on them.
        Executa(u"update EMPRESAS set NOME = 'MATRIZ LTDA', TELEFONE = '(41) 3333-4444' where PK = 1"_s);
        // The sender is a static member shared by every test in the process. It is saved here and
        // put back in TearDown, because the lambda holds this fixture's pointer and must not
        // outlive it.
        envio_ = TSelEmailCobranca::EnviaEmailCobranca;
        TSelEmailCobranca::EnviaEmailCobranca = [this](const QString& p, const QString& a, const QString& c) {
            enviados_.push_back({p, a, c});
            return TEntregaEmail::Enviado;
        };
        // Due dates are counted from today because the form splits instalments by the current
        // date; fixed dates would drift from one group to the other.
        const QDate hoje = QDate::currentDate();
        // ACME: two overdue instalments and one due today; BETA (no financial address): one overdue
        Parcela(8001, 8011, u"A-1"_s, hoje.addDays(-20), u"150.5"_s, 100, hoje.addDays(-40));
        Parcela(8002, 8012, u"A-2"_s, hoje.addDays(-10), u"1000"_s, 100, hoje.addDays(-40));
        // Due today is the border case: it must be missing from the overdue e-mail and be the only
        // line of the other one.
        Parcela(8003, 8013, u"A-3"_s, hoje, u"99.99"_s, 100, hoje.addDays(-40));
        Parcela(8004, 8014, u"B-1"_s, hoje.addDays(-5), u"20"_s, 101, hoje.addDays(-40));
    }
    void TearDown() override {
        // This also drops the senders that single tests install, some of which refer to their
        // local variables.
        TSelEmailCobranca::EnviaEmailCobranca = envio_;
        BoletosTeste::TearDown();
    }
    // Day offset from today in the body's date format; negative goes back, so Dia(-40) is the
    // issue date of the instalments above.
    static QString Dia(int dias) {
        return QDate::currentDate().addDays(dias).toString(u"dd/MM/yyyy"_s);
    }
    // Filled only by the sender from SetUp; a test that installs its own leaves this empty.
    std::vector<Enviado> enviados_;
    TSelEmailCobranca::TEnvio envio_;
};

TEST_F(EmailCobranca, VencidosUmEmailPorClienteESemEnderecoListado) {
    TSelEmailCobranca f(nullptr, true);
    f.setWindowTitle(f.windowTitle() + u" Vencidos"_s);
    f.show();
    ASSERT_TRUE(f.Pesquisa());
    // A successful search locks the selection panel and opens the data panel.
    EXPECT_FALSE(f.PSelecao->isEnabled());
    EXPECT_TRUE(f.PDados->isEnabled());
    // One row per customer: ACME's two overdue instalments make one row, and BETA is listed
    // although it has no address to send to.
    EXPECT_EQ(f.cdsEntidades()->RecordCount(), 2);
    Fotografa(&f, u"FSelEmailCobranca"_s);
    // A customer skipped for want of an address does not make the run fail.
    EXPECT_TRUE(f.Confirma());
    // Both financial addresses of ACME go into one recipient text, so there is one call. The
    // assertion is fatal because the lines below index the first element.
    ASSERT_EQ(enviados_.size(), 1u);
    // every financial address of the customer, as the register holds them
    EXPECT_EQ(enviados_[0].para, u"fin@acme.com.br;fin@acme.com.br;"_s);
    EXPECT_EQ(enviados_[0].assunto, u"Notificação de Títulos Vencidos"_s);
    // A-3 is absent because it falls due today. Values get two decimals and a thousands dot: 150.5
    // becomes 150,50 and 1000 becomes 1.000,00.
    EXPECT_EQ(enviados_[0].corpo,
              u"Informamos que não constam em nossos controles a quitação do(s) título(s) abaixo.\r\r"_s +
                  u"Documento: A-1 Emissão: "_s + Dia(-40) + u" Vencimento: "_s + Dia(-20) + u" Valor: R$ 150,50\r"_s +
                  u"Documento: A-2 Emissão: "_s + Dia(-40) + u" Vencimento: "_s + Dia(-10) +
                  u" Valor: R$ 1.000,00\r"_s +
                  u"\rCaso os pagamentos já tenham sido realizados, favor desconsiderar este email.\r"
                  "\rQuaisquer dúvidas favor entrar em contato.\r"
                  "\rAtenciosamente,\r\rMATRIZ LTDA\rFone: (41) 3333-4444\r"_s);
    // one closing message: who was sent and who was skipped
    EXPECT_TRUE(f.UltimoResumo.contains(u"ACME LTDA"_s)) << f.UltimoResumo.toStdString();
    EXPECT_TRUE(f.UltimoResumo.contains(u"Clientes sem e-mail financeiro (não enviados): 1\rBETA"_s))
        << f.UltimoResumo.toStdString();
    EXPECT_EQ(Textos.size(), 1);
    f.DbLCBCliente->FechaLista(false);
}

TEST_F(EmailCobranca, AVencerListaOVencimentoDeHoje) {
    TSelEmailCobranca f(nullptr, false);
    ASSERT_TRUE(f.Pesquisa());
    // Only ACME remains, through A-3; BETA's one instalment is overdue.
    EXPECT_EQ(f.cdsEntidades()->RecordCount(), 1);
    EXPECT_TRUE(f.Confirma());
    ASSERT_EQ(enviados_.size(), 1u);
    EXPECT_EQ(enviados_[0].assunto, u"Notificação de Títulos a Vencer"_s);
    // The double \r after the value is the end of the line plus the start of the closing text,
    // which proves that no second instalment follows.
    EXPECT_TRUE(enviados_[0].corpo.startsWith(u"Segue abaixo relação de título(s) a vencer.\r\r"
                                              "Documento: A-3 Emissão: "_s + Dia(-40) + u" Vencimento: "_s + Dia(0) +
                                              u" Valor: R$ 99,99\r\r"_s));
    f.DbLCBCliente->FechaLista(false);
}

TEST_F(EmailCobranca, DesmarcadoNaoRecebeENenhumMarcadoFechaSemEnviar) {
    TSelEmailCobranca f(nullptr, true);
    ASSERT_TRUE(f.Pesquisa());
    // Rows come out of the search marked, as the other tests confirm without marking. The cursor
    // is placed on a row before the mark is toggled.
    f.cdsEntidades()->First();
    f.MarcaDesmarca();
    // Having nothing to send closes normally and returns true.
    EXPECT_TRUE(f.Confirma());
    EXPECT_TRUE(enviados_.empty());
    f.DbLCBCliente->FechaLista(false);
}

TEST_F(EmailCobranca, FalhaNoEnvioParaELista) {
    // The return type is written out because a lambda that only throws would be deduced as void
    // and not fit the sender.
    TSelEmailCobranca::EnviaEmailCobranca = [](const QString&, const QString&, const QString&) -> TEntregaEmail {
        throw std::runtime_error("servidor recusou");
    };
    // With an address BETA can be sent to as well; otherwise it would count as skipped and not
    // among the two unsent.
    Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
            "FINANCEIRO) values (9, 101, 1, 'fin@beta.com.br', 'S')"_s);
    TSelEmailCobranca f(nullptr, true);
    ASSERT_TRUE(f.Pesquisa());
    // The exception stays inside Confirma, which returns false and puts its text in the summary.
    EXPECT_FALSE(f.Confirma());
    EXPECT_TRUE(f.UltimoResumo.contains(u"Falha no envio: servidor recusou"_s)) << f.UltimoResumo.toStdString();
    EXPECT_TRUE(f.UltimoResumo.contains(u"Clientes não enviados: 2"_s)) << f.UltimoResumo.toStdString();
    f.DbLCBCliente->FechaLista(false);
}

// The desktop's mail program: one that ends in error sent nothing, and the run stops there with
// the customer named unsent; one that takes the message has it named as handed over, not as sent.
TEST_F(EmailCobranca, ProgramaDeEmailQueFalhaNaoContaComoEnviado) {
    // Inserted once before the loop, since both passes share the same data. Two customers with
    // addresses are needed to tell a stopped run (one call) from a full one (two calls).
    Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
            "FINANCEIRO) values (9, 101, 1, 'fin@beta.com.br', 'S')"_s);
    for (const TEntregaEmail entrega : {TEntregaEmail::NaoEnviado, TEntregaEmail::EntregueAoPrograma}) {
        int chamadas = 0;
        // Set before the form is built, with a fresh counter in each pass.
        TSelEmailCobranca::EnviaEmailCobranca = [&](const QString&, const QString&, const QString&) {
            ++chamadas;
            return entrega;
        };
        TSelEmailCobranca f(nullptr, true);
        ASSERT_TRUE(f.Pesquisa());
        if (entrega == TEntregaEmail::NaoEnviado) {
            EXPECT_FALSE(f.Confirma());
            // The first refusal ends the run, yet the summary counts 2 unsent: the customer
            // refused and the one never tried.
            EXPECT_EQ(chamadas, 1);
            EXPECT_TRUE(f.UltimoResumo.startsWith(u"E-mails enviados: 0\r\rFalha no envio: o envio foi interrompido.\r"
                                                  "Clientes não enviados: 2"_s))
                << f.UltimoResumo.toStdString();
        } else {
            EXPECT_TRUE(f.Confirma());
            EXPECT_EQ(chamadas, 2);
            // Each customer carries the mark, so the count must equal the number of calls.
            EXPECT_EQ(f.UltimoResumo.count(u" (entregue ao programa de e-mail)"_s), 2) << f.UltimoResumo.toStdString();
        }
        f.DbLCBCliente->FechaLista(false);
    }
}
} // namespace

} // namespace teste_sel_email_cobranca
