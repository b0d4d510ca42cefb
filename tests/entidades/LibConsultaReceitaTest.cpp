/*
 * Exercises the company lookup at two levels: first the HTTP client made by
 * CriaConsultaReceitaHttp, then the dialog that uses it. Both talk over a loopback socket to a
 * TServicoReceitaFalso, so a test can check what was sent as well as what came back. A lookup
 * succeeds only after Captcha on the same client, because the fake wants the cookie of its latest
 * captcha. The dialog tests reach the fake by replacing the global factory CriaConsultaReceita,
 * and collect message texts instead of waiting for a user.
 */
#include "masterdata/LibConsultaReceita.h"
#include "ServicoReceitaFalso.h"
#include "framework/LibRespostaDialogo.h"
#include "masterdata/FConsultaDadosReceitaFederal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "tests/support/AplicacaoTeste.h"

#include "components/CLibEditChar.h"
#include "components/CLibEditCnpjCpf.h"
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Proxy settings keep their defaults. The limit of 10 takes the place of the 30 that
// LeConfigConsultaReceita returns when the ini names none.
TConfigConsultaReceita Config(const QString& endereco) {
    TConfigConsultaReceita c;
    c.Endereco = endereco;
    c.TempoLimite = 10;
    return c;
}

TEST(ConsultaReceita, CaptchaEConsultaNaMesmaSessao) {
    TServicoReceitaFalso servico;
    auto c = CriaConsultaReceitaHttp(Config(servico.Endereco()));
    EXPECT_EQ(c->Captcha(), servico.Png());
    const TDadosReceita d = c->Consulta(u"11.222.333/0001-81"_s, u"ABC12"_s);
    // repeated blanks collapsed
    EXPECT_EQ(d.RazaoSocial, u"COMERCIO DE PECAS AUTOMOTIVAS DO NORTE LTDA"_s);
    EXPECT_EQ(d.Endereco, u"RUA DA ASSEMBLEIA"_s);
    // The client passes the service's asterisks through unchanged; it is the form's Dados() that
    // puts a name in their place.
    EXPECT_EQ(d.Fantasia, u"********"_s);
    EXPECT_EQ(d.Cep, u"20040-020"_s);
    EXPECT_EQ(d.UF, u"RJ"_s);
    EXPECT_EQ(d.Situacao, u"ATIVA"_s);
    EXPECT_EQ(d.Abertura, u"01/02/2001"_s);
    // only the digits of the CNPJ were sent
    const QList<QByteArray> p = servico.Pedidos();
    // Stops the test here on a wrong count, since p[1] below would be out of range. Entry 0 is the
    // captcha request, entry 1 the lookup.
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[1].contains("cnpj=11222333000181&captcha=ABC12"));
}

TEST(ConsultaReceita, CaptchaErradoDaOErroDoServico) {
    TServicoReceitaFalso servico;
    auto c = CriaConsultaReceitaHttp(Config(servico.Endereco()));
    // Opens the session. Without it the fake would refuse for the missing cookie, with the same
    // message, and the test would say nothing about the captcha text.
    c->Captcha();
    try {
        c->Consulta(u"11.222.333/0001-81"_s, u"XXXXX"_s);
        FAIL() << "aceitou o captcha errado";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(u"Captcha inválido."_s)) << e.Message().toStdString();
    }
}

TEST(ConsultaReceita, CpfNuncaSaiDoPrograma) {
    TServicoReceitaFalso servico;
    auto c = CriaConsultaReceitaHttp(Config(servico.Endereco()));
    EXPECT_THROW(c->Consulta(u"123.456.789-09"_s, u"ABC12"_s), Exception);
    // An exception alone could also come from the service's answer, as no captcha was requested;
    // the empty list shows the refusal came before any request.
    EXPECT_TRUE(servico.Pedidos().isEmpty());
}

TEST(ConsultaReceita, SoHttpsForaDaPropriaMaquina) {
    // The address is judged when the client is created, without connecting. Plain http passes only
    // for the local machine, and ftp is refused even there.
    EXPECT_THROW(CriaConsultaReceitaHttp(Config(u"http://receita.exemplo.gov.br/cnpj"_s)), Exception);
    EXPECT_THROW(CriaConsultaReceitaHttp(Config(QString())), Exception);
    EXPECT_THROW(CriaConsultaReceitaHttp(Config(u"ftp://127.0.0.1/x"_s)), Exception);
    EXPECT_NO_THROW(CriaConsultaReceitaHttp(Config(u"https://receita.exemplo.gov.br/cnpj"_s)));
    EXPECT_NO_THROW(CriaConsultaReceitaHttp(Config(u"http://localhost:8/cnpj"_s)));
}

TEST(ConsultaReceita, ServicoForaDoArDaMensagem) {
    // a port nobody listens on
    auto c = CriaConsultaReceitaHttp(Config(u"http://127.0.0.1:1/cnpj"_s));
    try {
        c->Captcha();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Falha na consulta à Receita Federal: "_s));
    }
}

TEST(ConsultaReceita, ConfiguracaoDoLumetraIni) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"Lumetra.ini"_s);
    {
        // The inner scope destroys the writer before the file is read again, so the check does not
        // depend on when the writes reach the disk.
        TIniFile ini(arquivo);
        ini.WriteString(u"ConsultaReceita", u"Endereco", u"https://servico.exemplo/cnpj"_s);
        ini.WriteString(u"ConsultaReceita", u"Proxy", u"proxy.local"_s);
    }
    const TConfigConsultaReceita c = LeConfigConsultaReceita(TIniFile(arquivo));
    EXPECT_EQ(c.Endereco, u"https://servico.exemplo/cnpj"_s);
    EXPECT_EQ(c.Proxy, u"proxy.local"_s);
    // Neither key was written above, so 8080 and 30 are the reader's defaults.
    EXPECT_EQ(c.PortaProxy, 8080);
    EXPECT_EQ(c.TempoLimite, 30);
}

class FormReceita : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        anterior_ = CriaConsultaReceita;
        // The lambda holds this fixture's address, so TearDown must put the old factory back
        // before the fixture is destroyed.
        CriaConsultaReceita = [this] { return CriaConsultaReceitaHttp(Config(servico_.Endereco())); };
        // Answers every dialog with 1 and keeps its text, so a message box cannot block the test.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            return 1;
        });
    }
    void TearDown() override {
        DefineRespondedorDialogo(nullptr);
        CriaConsultaReceita = anterior_;
    }
    TServicoReceitaFalso servico_;
    std::function<std::unique_ptr<TConsultaReceita>()> anterior_;
    QStringList Textos;
};

TEST_F(FormReceita, CaptchaConsultaEConfirma) {
    TConsultaDadosReceitaFederal f(nullptr);
    f.MostraDocumento(u"11.222.333/0001-81"_s);
    f.show();
    // Lets the events queued by show() run; the first captcha has been fetched once this returns.
    QTest::qWait(0);
    EXPECT_EQ(servico_.Captchas(), 1);
    EXPECT_FALSE(f.ImgCaptcha->pixmap().isNull());
    // the captcha is required
    f.Consulta();
    EXPECT_TRUE(f.EdRazaoSocial->text().isEmpty());
    // a wrong captcha: its error, a new captcha, the form stays
    f.EdCaptcha->setText(u"ERRADO"_s);
    f.Consulta();
    EXPECT_TRUE(Textos.join(u"|"_s).contains(u"Captcha inválido."_s));
    EXPECT_EQ(servico_.Captchas(), 2);
    EXPECT_TRUE(f.EdCaptcha->text().isEmpty());
    EXPECT_TRUE(f.EdRazaoSocial->text().isEmpty());
    f.EdCaptcha->setText(u"ABC12"_s);
    f.Consulta();
    EXPECT_EQ(f.EdRazaoSocial->text(), u"COMERCIO DE PECAS AUTOMOTIVAS DO NORTE LTDA"_s);
    EXPECT_EQ(f.EdSituacao->text(), u"ATIVA"_s);
    const TDadosReceita d = f.Dados();
    // The first 30 characters of the company name, trailing blank included, because the service
    // sent only asterisks.
    EXPECT_EQ(d.Fantasia, u"COMERCIO DE PECAS AUTOMOTIVAS "_s);
    EXPECT_EQ(d.Complemento, QString());
    EXPECT_EQ(d.Cep, u"20040-020"_s);
    f.grab().save(QDir(QStringLiteral(LUMETRA_BINARY_DIR)).filePath(u"FConsultaDadosReceitaFederal.png"_s));
}

TEST_F(FormReceita, AtualizarCaptchaPedeOutro) {
    TConsultaDadosReceitaFederal f(nullptr);
    f.MostraDocumento(u"11.222.333/0001-81"_s);
    f.show();
    QTest::qWait(0);
    f.EdCaptcha->setText(u"QQ"_s);
    // Emits the label's signal directly, as a click on the link would. The fetch made on showing
    // the form was the first, so the count becomes 2.
    emit f.LblAtualizarCaptcha->linkActivated(u"#"_s);
    EXPECT_EQ(servico_.Captchas(), 2);
    EXPECT_TRUE(f.EdCaptcha->text().isEmpty());
}

TEST_F(FormReceita, DocumentoDeCpfNaoConsulta) {
    TConsultaDadosReceitaFederal f(nullptr);
    f.MostraDocumento(u"123.456.789-09"_s);
    EXPECT_EQ(f.EdCnpjCpf->ModoAtual(), ecCpf);
    f.show();
    QTest::qWait(0);
    // With a captcha filled in, a missing one cannot be the reason why nothing is sent.
    f.EdCaptcha->setText(u"ABC12"_s);
    f.Consulta();
    // Captcha requests are allowed here; only a request to the lookup path would break the rule.
    for (const QByteArray& p : servico_.Pedidos())
        EXPECT_FALSE(p.contains("consulta"));
    EXPECT_TRUE(f.EdRazaoSocial->text().isEmpty());
}

} // namespace
