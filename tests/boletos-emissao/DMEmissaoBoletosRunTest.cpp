// The print and e-mail runs of stored boletos through the server: one job per boleto with the
// print dialog once and every boleto on the printer chosen there, one e-mail per boleto through
// the SMTP sink with its PDF attached and removed afterwards, the beneficiary filled again when
// the account changes, the logo from the bank's row, and a boleto that cannot be composed left
// out of the run (checked before anything goes out) and named in its closing summary.
#include "ComandosPdf.h"
#include "LeituraBarrasBoleto.h"
#include "FixtureBoletos.h"
#include "banking/FSelEmissaoBoletos.h"
#include "collection/CvBoletoFCGrafico.h"
#include "collection/DMEmissaoBoletos.h"
#include "framework/FLibEmailDireto.h"
#include "platform/core/Exceptions.h"
#include "reports/CLibRelatorio.h"
#include "reports/ModeloPagina.h"
#include "reports/PintorPagina.h"
#include "tests/platform/mail/MimeReader.h"
#include "tests/platform/mail/SmtpSink.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_dmemissao_boletos_run {

using namespace Qt::StringLiterals;

namespace {

QString TextoItem(const TPaginaModelo& p, const QString& nome) {
    for (const TItemPagina& i : p.Itens)
        if (i.Nome == nome) return i.Texto;
    return u"<ausente>"_s;
}

bool TemItem(const TPaginaModelo& p, const QString& nome) {
    for (const TItemPagina& i : p.Itens)
        if (i.Nome == nome) return true;
    return false;
}

// The page's bar code, read back from its drawing.
QString LeCodigo(const TPaginaModelo& pagina) {
    for (const TItemPagina& barras : pagina.Itens)
        if (barras.Nome == u"imgCodigoBarra"_s) return decodifica::CodigoDoItem(barras);
    return u"<ausente>"_s;
}

struct Impressao {
    QString fila;
    int paginas = 0;
    TPaginaModelo pagina;
};

class EmissaoGrafica : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        Executa(u"update EMPRESAS set NOME = 'MATRIZ LTDA', CNPJ = '11.222.333/0001-81', CPF = null, "
                "TELEFONE = '(41) 3333-4444' where PK = 1"_s);
        Executa(u"insert into EMPRESAINTERNET (PK, FK_EMPRESAS, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET) "
                "values (1, 1, 2, 'www.matriz.com.br')"_s);
        ContaBanco(901, 341, u"1234"_s, u"56789"_s, u"0"_s, 109, QString());
        imprime_ = TCvBoletoFCGrafico::ImprimeDocumentoBoleto;
        dialogo_ = TCvRelatorio::DialogoConfiguracao;
        TCvBoletoFCGrafico::ImprimeDocumentoBoleto = [this](const TDocumentoModelo& d, const QString& fila, int,
                                                             const QString&) {
            impressos_.push_back({fila, int(d.Paginas.size()), d.Paginas.empty() ? TPaginaModelo() : d.Paginas[0]});
        };
        TCvRelatorio::DialogoConfiguracao = [this](TConfiguracaoImpressao& c) {
            ++dialogos_;
            c.NomeImpressora = u"FilaEscolhida"_s;
            c.SaidaImpressora = true;
            return true;
        };
    }
    void TearDown() override {
        TCvBoletoFCGrafico::ImprimeDocumentoBoleto = imprime_;
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        BoletosTeste::TearDown();
    }
    // Three boletos of the account's carteira, due in June 2017.
    void TresBoletos() {
        BoletoDe(901, 901, u"223350"_s, QDate(2017, 6, 19), u"600"_s);
        BoletoDe(902, 901, u"223351"_s, QDate(2017, 6, 20), u"1234.56"_s);
        BoletoDe(903, 901, u"223352"_s, QDate(2017, 6, 21), u"10"_s);
        Executa(u"update BOLETOS set NUMERODOCUMENTO = '123/2' where PK = 901"_s);
    }
    void Imprime(int carteira) {
        ImprimeBoletosGrafico(nullptr, carteira, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, false);
    }
    // The run printed to a file chosen in the print dialog: one dialog, the name asked once, no
    // message and nothing on a printer; the file's bytes.
    QByteArray ImprimeNumArquivo(int carteira) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"boletos.pdf"_s);
        int pedidos = 0;
        TCvRelatorio::DialogoConfiguracao = [this](TConfiguracaoImpressao& c) {
            ++dialogos_;
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            return true;
        };
        const auto salvar = TCvRelatorio::DialogoSalvar;
        const auto restaura = qScopeGuard([salvar] { TCvRelatorio::DialogoSalvar = salvar; });
        TCvRelatorio::DialogoSalvar = [&](const QString&, const QString&, const QString&, int) {
            ++pedidos;
            return pdf;
        };
        Imprime(carteira);
        EXPECT_EQ(dialogos_, 1);
        EXPECT_EQ(pedidos, 1);
        EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
        EXPECT_TRUE(impressos_.empty());
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    decltype(TCvBoletoFCGrafico::ImprimeDocumentoBoleto) imprime_;
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_;
    std::vector<Impressao> impressos_;
    int dialogos_ = 0;
};

TEST_F(EmissaoGrafica, UmDialogoETodosNaImpressoraEscolhida) {
    TresBoletos();
    Imprime(901);
    EXPECT_EQ(dialogos_, 1);
    ASSERT_EQ(impressos_.size(), 3u);
    const char16_t* numeros[] = {u"00223350", u"00223351", u"00223352"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(impressos_[i].fila, u"FilaEscolhida"_s);
        EXPECT_EQ(impressos_[i].paginas, 1);
        EXPECT_TRUE(TextoItem(impressos_[i].pagina, u"txtNossoNumero1"_s).contains(QString::fromUtf16(numeros[i])));
    }
    EXPECT_EQ(TextoItem(impressos_[0].pagina, u"txtLinhaDigitavel"_s),
              u"34191.09008 22335.021238 45678.900007 1 71950000060000"_s);
    EXPECT_EQ(TextoItem(impressos_[1].pagina, u"txtValorDocumento2"_s), u"1.234,56"_s);
    EXPECT_EQ(TextoItem(impressos_[0].pagina, u"txtBeneficiario1"_s), u"MATRIZ LTDA - CNPJ: 11.222.333/0001-81"_s);
}

// BRB and Bic boletos stored in the database print with the modalidade the clerk set on their
// wallets: BRB's real boleto (agency 082, account 000052-8, modalidade 2, number 1, 10,00 due on
// 30/04/2015) prints the bank's own typeable line and bar code and its number with the key's
// digits; Bic's (through Bradesco: agency 1234, account 1234567, wallet 09 of modalidade X12,
// company code 345, number 678901, 1.234,56 due on 10/03/2025) its line and bar code composed by
// hand from the bank's rule.
TEST_F(EmissaoGrafica, BRBEBicComAModalidadeDaCarteira) {
    ContaBanco(920, 70, u"082"_s, u"000052"_s, u"8"_s, 1, QString());
    ContaBanco(930, 320, u"1234"_s, u"1234567"_s, QString(), 9, u"345"_s);
    Executa(u"update CARTEIRASCONTACORRENTE set MODALIDADE = '2' where PK = 920"_s);
    Executa(u"update CARTEIRASCONTACORRENTE set MODALIDADE = 'X12' where PK = 930"_s);
    BoletoDe(921, 920, u"1"_s, QDate(2015, 4, 30), u"10"_s);
    BoletoDe(931, 930, u"678901"_s, QDate(2025, 3, 10), u"1234.56"_s);
    struct Caso {
        int carteira;
        const char16_t *linha, *codigo, *nossoNumero;
    } const casos[] = {
        {920, u"07090.00087 20000.528206 00001.070135 9 64140000001000",
         u"07099641400000010000000820000528200000107013", u"200000107013"},
        {930, u"23791.23405 91234.567898 01123.456707 5 10160000123456",
         u"23795101600001234561234091234567890112345670", u"09/12345678901-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carteira);
        impressos_.clear();
        Imprime(c.carteira);
        EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
        ASSERT_EQ(impressos_.size(), 1u);
        const TPaginaModelo& p = impressos_[0].pagina;
        EXPECT_EQ(TextoItem(p, u"txtLinhaDigitavel"_s), QString::fromUtf16(c.linha));
        EXPECT_EQ(LeCodigo(p), QString::fromUtf16(c.codigo));
        EXPECT_TRUE(TextoItem(p, u"txtNossoNumero1"_s).startsWith(QString::fromUtf16(c.nossoNumero)))
            << TextoItem(p, u"txtNossoNumero1"_s).toStdString();
    }
}

// Three boletos of one account printed to a file: the name is asked once and the one PDF holds
// the three (a job per boleto asked again and again, and each overwrote the file with its own).
TEST_F(EmissaoGrafica, TresBoletosNumSoArquivo) {
    TresBoletos();
    const QByteArray pdf = ImprimeNumArquivo(901);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/Type /Page ") + pdf.count("/Type /Page>>"), 3);
}

// A run over two accounts printed to a file: still one file, asked for once, each boleto
// composed for its own account (a job per boleto asked for the name each time and the file kept
// only the last boleto).
TEST_F(EmissaoGrafica, DuasContasNumSoArquivo) {
    ContaBanco(902, 341, u"4321"_s, u"11111"_s, u"1"_s, 109, QString());
    BoletoDe(911, 901, u"223350"_s, QDate(2017, 6, 19), u"600"_s);
    BoletoDe(912, 902, u"223351"_s, QDate(2017, 6, 19), u"600"_s);
    BoletoDe(913, 901, u"223352"_s, QDate(2017, 6, 20), u"10"_s);
    const QByteArray pdf = ImprimeNumArquivo(0);
    EXPECT_EQ(pdf.count("/Type /Page ") + pdf.count("/Type /Page>>"), 3);
    const QByteArray comandos = ComandosDoPdf(pdf).join();
    // the agency and account of each boleto's own account, twice the first and once the second
    EXPECT_GT(comandos.count("(4321/11111-1)"), 0);
    EXPECT_EQ(comandos.count("(1234/56789-0)"), 2 * comandos.count("(4321/11111-1)"));
}

TEST_F(EmissaoGrafica, DialogoCanceladoNaoImprimeNada) {
    TresBoletos();
    TCvRelatorio::DialogoConfiguracao = [this](TConfiguracaoImpressao&) {
        ++dialogos_;
        return false;
    };
    Imprime(901);
    EXPECT_EQ(dialogos_, 1);
    EXPECT_TRUE(impressos_.empty());
}

TEST_F(EmissaoGrafica, TituloDoBoletoParaFilaEAssunto) {
    TresBoletos();
    Executa(u"update ENTIDADES set NOME = 'ACME: INDUSTRIA' where PK = 100"_s);
    TDMEmissaoBoletosGrafico dm;
    dm.AbreBoletos(901, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia);
    dm.cdsBoletos()->First();
    EXPECT_EQ(dm.TituloBoleto(1), u"Boleto Nro.223350 Doc.: 123/2 - ACME: INDUSTRIA"_s);
    EXPECT_EQ(dm.TituloBoleto(0), u"Boleto Nro.223350 Doc. 123 de 2 - ACME INDUSTRIA"_s);
    EXPECT_EQ(dm.EmailsBoleto(), u"fin@acme.com.br;"_s);
}

// A run over two accounts composes each boleto for its own account.
TEST_F(EmissaoGrafica, CedentePreenchidoDeNovoQuandoAContaMuda) {
    ContaBanco(902, 341, u"4321"_s, u"11111"_s, u"1"_s, 109, QString());
    BoletoDe(911, 901, u"223350"_s, QDate(2017, 6, 19), u"600"_s);
    BoletoDe(912, 902, u"223351"_s, QDate(2017, 6, 19), u"600"_s);
    Imprime(0);
    ASSERT_EQ(impressos_.size(), 2u);
    EXPECT_EQ(TextoItem(impressos_[0].pagina, u"txtAgenciaCodigo1"_s), u"1234/56789-0"_s);
    EXPECT_EQ(TextoItem(impressos_[1].pagina, u"txtAgenciaCodigo1"_s), u"4321/11111-1"_s);
}

// Boletos whose nosso número does not fit the bank's size are composed before anything prints:
// they are left out, the others all print (also those after them), and the closing message names
// each with its reason.
TEST_F(EmissaoGrafica, ErroDeComposicaoFicaDeForaENomeado) {
    BoletoDe(901, 901, u"223350"_s, QDate(2017, 6, 19), u"600"_s);
    BoletoDe(902, 901, u"1234567890123"_s, QDate(2017, 6, 20), u"600"_s);
    BoletoDe(903, 901, u"223352"_s, QDate(2017, 6, 21), u"600"_s);
    BoletoDe(904, 901, u"99999999999999"_s, QDate(2017, 6, 21), u"600"_s);
    EXPECT_NO_THROW(Imprime(901));
    ASSERT_EQ(impressos_.size(), 2u);
    EXPECT_TRUE(TextoItem(impressos_[0].pagina, u"txtNossoNumero1"_s).contains(u"00223350"_s));
    EXPECT_TRUE(TextoItem(impressos_[1].pagina, u"txtNossoNumero1"_s).contains(u"00223352"_s));
    EXPECT_EQ(dialogos_, 1);
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    const QStringList linhas = Textos[0].split(u'\r');
    ASSERT_EQ(linhas.size(), 3) << Textos[0].toStdString();
    EXPECT_EQ(linhas[0], u"Boletos com erro (não impressos): 2"_s);
    EXPECT_TRUE(linhas[1].startsWith(u"Boleto Nro.1234567890123 Doc.: DOC902 - ACME LTDA: "_s))
        << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].startsWith(u"Boleto Nro.99999999999999 Doc.: DOC904 - ACME LTDA: "_s))
        << linhas[2].toStdString();
}

TEST_F(EmissaoGrafica, LogoDaLinhaDoBanco) {
    BoletoDe(901, 901, u"223350"_s, QDate(2017, 6, 19), u"600"_s);
    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    logo.save(&b, "PNG");
    const auto comLogo = [&](const QString& valor) {
        Executa(u"update BANCOS set LOGOBOLETO = %1 where CODIGOBANCO = 341"_s.arg(valor));
        impressos_.clear();
        Imprime(901);
        return impressos_.size() == 1 && TemItem(impressos_[0].pagina, u"imgBanco1"_s);
    };
    EXPECT_TRUE(comLogo(u"x'"_s + QString::fromLatin1(png.toHex()) + u"'"_s));
    EXPECT_FALSE(comLogo(u"null"_s));
    EXPECT_FALSE(comLogo(u"' '"_s));
}

TContaEmail ContaSink(quint16 porta) {
    TContaEmail c;
    c.EnvioEmailConta = u"envio@matriz.com.br"_s;
    c.EnvioEmailHost = u"127.0.0.1"_s;
    c.EnvioEmailUsuario = u"envio"_s;
    c.EnvioEmailSenha = u"segredo"_s;
    c.EnvioEmailPorta = porta;
    c.EnvioEmailUsaSSL = u"N"_s;
    c.EnvioEmailUsaTLS = u"N"_s;
    return c;
}

QString ComCR(QString t) {
    return t.replace(u"\r\n"_s, u"\r"_s).replace(u'\n', u'\r');
}

TEST_F(EmissaoGrafica, UmEmailPorBoletoComOPdfQueDepoisSomeDaPasta) {
    TresBoletos();
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(u"Lumetra.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[eMail]\nEnviaEMailDireto=S\n");
    }
    const QString iniAnterior = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = dir.filePath(u"Lumetra.ini"_s);
    testsmtp::SinkOptions opcoes;
    opcoes.user = "envio";
    opcoes.password = "segredo";
    testsmtp::SmtpSink sink(opcoes);
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    provedor->Usuario = ContaSink(sink.Port());
    DefineProvedorContaEmail(provedor);
    // every mail form that opens is sent
    QTimer envia;
    int vezes = 0;
    QObject::connect(&envia, &QTimer::timeout, [&vezes] {
        auto* f = qobject_cast<TLibEmailDireto*>(QApplication::activeModalWidget());
        if (!f) return;
        // a form that does not leave after several clicks is given up
        if (++vezes > 50)
            f->reject();
        else
            f->BtnEnviar->click();
    });
    envia.start(20);
    ImprimeBoletosGrafico(nullptr, 901, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, true);
    envia.stop();
    DefineProvedorContaEmail(nullptr);
    Ambiente->ArquivoIni = iniAnterior;

    EXPECT_EQ(dialogos_, 0);
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u'|').toStdString();
    const QList<testsmtp::Received> got = sink.Messages();
    ASSERT_EQ(got.size(), 3);
    const char16_t* numeros[] = {u"223350", u"223351", u"223352"};
    const char16_t* documentos[] = {u"123/2", u"DOC902", u"DOC903"};
    const char16_t* anexos[] = {u"Boleto Nro.223350 Doc. 123 de 2 - ACME LTDA.pdf", u"Boleto Nro.223351 Doc. DOC902 - ACME LTDA.pdf",
                                u"Boleto Nro.223352 Doc. DOC903 - ACME LTDA.pdf"};
    const char16_t* vencimentos[] = {u"19/06/2017", u"20/06/2017", u"21/06/2017"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].rcpt, (QList<QByteArray>{"<fin@acme.com.br>"}));
        const testmime::Entity e = testmime::Parse(got[i].data);
        EXPECT_EQ(testmime::DecodeWords(e.Header("Subject")),
                  u"Boleto Nro."_s + QString::fromUtf16(numeros[i]) + u" Doc.: "_s +
                      QString::fromUtf16(documentos[i]) + u" - ACME LTDA"_s);
        const QList<testmime::Leaf> leaves = testmime::Leaves(got[i].data);
        ASSERT_GE(leaves.size(), 2);
        EXPECT_EQ(ComCR(QString::fromUtf8(leaves[0].content)),
                  u"Segue em anexo boleto "_s + QString::fromUtf16(numeros[i]) + u" referente ao documento "_s +
                      QString::fromUtf16(documentos[i]) + u" com vencimento em "_s +
                      QString::fromUtf16(vencimentos[i]) +
                      u".\r\rFavor confirmar o recebimento deste email.\r\rAtenciosamente,\r\rMATRIZ LTDA\r"
                      "Fone: (41) 3333-4444\rwww.matriz.com.br"_s);
        const testmime::Leaf& anexo = leaves.last();
        EXPECT_EQ(anexo.fileName, QString::fromUtf16(anexos[i]));
        EXPECT_TRUE(anexo.content.startsWith("%PDF-"));
    }
    // no attachment stays behind
    EXPECT_TRUE(QDir(TCvRelatorio::PastaTemporaria()).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
}

// The payer documents the composition refuses: a CPF that lost its leading zero, and both
// documents filled (the composition reads them as one).
struct DocumentoPagador {
    const char* cpf;
    const char* cnpj;
    const char* motivo;
};
const DocumentoPagador kDocumentosRuins[] = {
    {"52998224724", nullptr, "CPF inválido: 52998224724"},
    {"11144477735", "11222333000181", "inválido"},
};

// Three boletos of the carteira printed from the emission selection with the mouse, the second of
// a payer whose document the composition refuses: the first and the third print (one print
// dialog), the second is left out and named with its reason in the run's closing message.
TEST_F(EmissaoGrafica, DocumentoRuimDoPagadorNaoParaAImpressao) {
    TresBoletos();
    Executa(u"update BOLETOS set FK_ENTIDADES = 101 where PK = 902"_s);
    for (const DocumentoPagador& d : kDocumentosRuins) {
        SCOPED_TRACE(d.cpf);
        impressos_.clear();
        dialogos_ = 0;
        Textos.clear();
        Executa(u"update ENTIDADES set CPF = '%1', CNPJ = %2 where PK = 101"_s.arg(
            QLatin1String(d.cpf), d.cnpj ? u"'%1'"_s.arg(QLatin1String(d.cnpj)) : u"null"_s));
        TSelEmissaoBoletos f(nullptr, 901, 901, 0, 0);
        f.show();
        QTest::mouseClick(f.BtnImprime, Qt::LeftButton);
        EXPECT_EQ(dialogos_, 1);
        ASSERT_EQ(impressos_.size(), 2u) << Textos.join(u" | "_s).toStdString();
        EXPECT_TRUE(TextoItem(impressos_[0].pagina, u"txtNossoNumero1"_s).contains(u"00223350"_s));
        EXPECT_TRUE(TextoItem(impressos_[1].pagina, u"txtNossoNumero1"_s).contains(u"00223352"_s));
        ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
        EXPECT_TRUE(
            Textos[0].startsWith(u"Boletos com erro (não impressos): 1\rBoleto Nro.223351 Doc.: DOC902 - "
                                 "BETA SA: "_s))
            << Textos[0].toStdString();
        EXPECT_TRUE(Textos[0].contains(QString::fromUtf8(d.motivo))) << Textos[0].toStdString();
        f.close();
    }
}

// Every boleto of a run that cannot be composed: nothing prints, no print dialog is shown for
// nothing, and the message names them all.
TEST_F(EmissaoGrafica, NenhumBoletoBomNadaImpresso) {
    TresBoletos();
    Executa(u"update ENTIDADES set CPF = '52998224724' where PK = 100"_s);
    Imprime(901);
    EXPECT_TRUE(impressos_.empty());
    EXPECT_EQ(dialogos_, 0);
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(Textos[0].startsWith(u"Boletos com erro (não impressos): 3\r"_s)) << Textos[0].toStdString();
    EXPECT_EQ(Textos[0].count(u"CPF inválido: 52998224724"_s), 3);
}

// The e-mail run from the emission selection, a payer's document refused in the middle: the
// boletos before and after it are mailed once each, the bad one is named in the closing message
// with those sent. Mended, the bad one alone is mailed by a run of its customer: nobody receives a
// boleto twice.
TEST_F(EmissaoGrafica, DocumentoRuimDoPagadorNaoParaOEmailNemRepeteEnvio) {
    TresBoletos();
    Executa(u"update ENTIDADES set CPF = '52998224724' where PK = 101"_s);
    Executa(u"update BOLETOS set FK_ENTIDADES = 101 where PK = 902"_s);
    Executa(u"insert into ENTIDADESINTERNET (PK, FK_ENTIDADES, FK_TIPOENDERECOINTERNET, ENDERECOINTERNET, "
            "FINANCEIRO) values (5, 101, 1, 'fin@beta.com.br', 'S')"_s);
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(u"Lumetra.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[eMail]\nEnviaEMailDireto=S\n");
    }
    const QString iniAnterior = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = dir.filePath(u"Lumetra.ini"_s);
    testsmtp::SinkOptions opcoes;
    opcoes.user = "envio";
    opcoes.password = "segredo";
    testsmtp::SmtpSink sink(opcoes);
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    provedor->Usuario = ContaSink(sink.Port());
    DefineProvedorContaEmail(provedor);
    const auto restaura = qScopeGuard([&] {
        DefineProvedorContaEmail(nullptr);
        Ambiente->ArquivoIni = iniAnterior;
    });
    QTimer envia;
    int vezes = 0;
    QObject::connect(&envia, &QTimer::timeout, [&vezes] {
        auto* f = qobject_cast<TLibEmailDireto*>(QApplication::activeModalWidget());
        if (!f) return;
        if (++vezes > 50)
            f->reject();
        else
            f->BtnEnviar->click();
    });
    envia.start(20);
    const auto assuntos = [&sink] {
        QStringList r;
        for (const testsmtp::Received& m : sink.Messages())
            r << testmime::DecodeWords(testmime::Parse(m.data).Header("Subject"));
        return r;
    };
    {
        TSelEmissaoBoletos f(nullptr, 901, 901, 0, 0);
        f.show();
        QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    }
    EXPECT_EQ(assuntos(), (QStringList{u"Boleto Nro.223350 Doc.: 123/2 - ACME LTDA"_s,
                                       u"Boleto Nro.223352 Doc.: DOC903 - ACME LTDA"_s}));
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Textos[0], u"Boletos enviados: 2\rBoleto Nro.223350 Doc.: 123/2 - ACME LTDA\r"
                         "Boleto Nro.223352 Doc.: DOC903 - ACME LTDA\r\r"
                         "Boletos com erro (não enviados): 1\r"
                         "Boleto Nro.223351 Doc.: DOC902 - BETA SA: CPF inválido: 52998224724"_s);

    // the document mended, the customer's run sends the one boleto left
    Textos.clear();
    Executa(u"update ENTIDADES set CPF = '52998224725' where PK = 101"_s);
    ImprimeBoletosGrafico(nullptr, 901, 101, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, true);
    envia.stop();
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(assuntos(), (QStringList{u"Boleto Nro.223350 Doc.: 123/2 - ACME LTDA"_s,
                                       u"Boleto Nro.223352 Doc.: DOC903 - ACME LTDA"_s,
                                       u"Boleto Nro.223351 Doc.: DOC902 - BETA SA"_s}));
    ASSERT_EQ(sink.Messages().size(), 3);
    EXPECT_EQ(sink.Messages()[2].rcpt, (QList<QByteArray>{"<fin@beta.com.br>"}));
}

// A send that fails stops the e-mail run there: the closing message says which boletos were sent
// and which were not, so that a second run is made of those alone.
TEST_F(EmissaoGrafica, FalhaNoEnvioDizOQueFoiEOQueNao) {
    TresBoletos();
    const auto anterior = TCvRelatorio::EnviaEmailJob;
    const auto restaura = qScopeGuard([&] { TCvRelatorio::EnviaEmailJob = anterior; });
    QStringList enviados;
    TCvRelatorio::EnviaEmailJob = [&](const QString&, const QString&, const QString&, const QString& assunto,
                                      const QString&, const QString&) {
        if (enviados.size() == 1) throw Exception(u"Servidor de e-mail recusou a conexão."_s);
        enviados << assunto;
        return TEntregaEmail::Enviado;
    };
    ImprimeBoletosGrafico(nullptr, 901, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, true);
    EXPECT_EQ(enviados, QStringList{u"Boleto Nro.223350 Doc.: 123/2 - ACME LTDA"_s});
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Textos[0],
              u"Boletos enviados: 1\rBoleto Nro.223350 Doc.: 123/2 - ACME LTDA\r\r"
              "Falha no envio: Servidor de e-mail recusou a conexão.\rBoletos não enviados: 2\r"
              "Boleto Nro.223351 Doc.: DOC902 - ACME LTDA\rBoleto Nro.223352 Doc.: DOC903 - ACME LTDA"_s);
    // no attachment stays behind
    EXPECT_TRUE(QDir(TCvRelatorio::PastaTemporaria()).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
}

// The e-mail run of five boletos from the emission selection, clicked as the clerk does: the third
// send fails and the run stops there, the first two sent and recorded; the same selection run
// again mails the three left and names the two sent before; with "Reenvia Boletos já Enviados por
// Email" ticked the run mails all five. Every send is recorded for the user of the connection.
TEST_F(EmissaoGrafica, RepetidaAposFalhaEnviaSoOsQueFaltam) {
    TresBoletos();
    BoletoDe(904, 901, u"223353"_s, QDate(2017, 6, 22), u"20"_s);
    BoletoDe(905, 901, u"223354"_s, QDate(2017, 6, 23), u"30"_s);
    const auto anterior = TCvRelatorio::EnviaEmailJob;
    const auto restaura = qScopeGuard([&] { TCvRelatorio::EnviaEmailJob = anterior; });
    QStringList enviados;
    int chamadas = 0, falhaNa = 3;
    TCvRelatorio::EnviaEmailJob = [&](const QString&, const QString&, const QString&, const QString& assunto,
                                      const QString&, const QString&) {
        if (++chamadas == falhaNa) throw Exception(u"Servidor de e-mail recusou a conexão."_s);
        enviados << assunto.section(u' ', 1, 1);
        return TEntregaEmail::Enviado;
    };
    const auto registros = [this] {
        return Linhas(u"select FK_BOLETOS || ':' || count(*) from BOLETOENVIOEMAIL group by FK_BOLETOS "
                      "order by FK_BOLETOS"_s);
    };
    TSelEmissaoBoletos f(nullptr, 901, 901, 0, 0);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_LE(f.frameGeometry().width(), 1366);
    EXPECT_LE(f.frameGeometry().height(), 768);
    EXPECT_TRUE(f.CBReenviaEnviados->isEnabled());
    EXPECT_FALSE(f.CBReenviaEnviados->isChecked());

    QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    EXPECT_EQ(enviados, (QStringList{u"Nro.223350"_s, u"Nro.223351"_s}));
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_EQ(Textos[0],
              u"Boletos enviados: 2\rBoleto Nro.223350 Doc.: 123/2 - ACME LTDA\r"
              "Boleto Nro.223351 Doc.: DOC902 - ACME LTDA\r\r"
              "Falha no envio: Servidor de e-mail recusou a conexão.\rBoletos não enviados: 3\r"
              "Boleto Nro.223352 Doc.: DOC903 - ACME LTDA\rBoleto Nro.223353 Doc.: DOC904 - ACME LTDA\r"
              "Boleto Nro.223354 Doc.: DOC905 - ACME LTDA"_s);
    // a failed send records nothing
    EXPECT_EQ(registros(), (QStringList{u"901:1"_s, u"902:1"_s}));

    // the mail server back, the same selection again: only the three left go
    enviados.clear();
    Textos.clear();
    falhaNa = 0;
    QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    EXPECT_EQ(enviados, (QStringList{u"Nro.223352"_s, u"Nro.223353"_s, u"Nro.223354"_s}));
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_TRUE(Textos[0].startsWith(u"Boletos enviados: 3\rBoleto Nro.223352 Doc.: DOC903 - ACME LTDA\r"
                                     "Boleto Nro.223353 Doc.: DOC904 - ACME LTDA\r"
                                     "Boleto Nro.223354 Doc.: DOC905 - ACME LTDA\r\r"
                                     "Boletos já enviados anteriormente (não reenviados): 2\r"
                                     "Boleto Nro.223350 Doc.: 123/2 - ACME LTDA (enviado em "_s))
        << Textos[0].toStdString();
    EXPECT_TRUE(Textos[0].contains(u"\rBoleto Nro.223351 Doc.: DOC902 - ACME LTDA (enviado em "_s))
        << Textos[0].toStdString();
    EXPECT_EQ(registros(), (QStringList{u"901:1"_s, u"902:1"_s, u"903:1"_s, u"904:1"_s, u"905:1"_s}));

    // and once more with nothing left: nothing goes out
    enviados.clear();
    Textos.clear();
    QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    EXPECT_TRUE(enviados.isEmpty());
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_TRUE(Textos[0].startsWith(
        u"Boletos enviados: 0\r\rBoletos já enviados anteriormente (não reenviados): 5\r"_s))
        << Textos[0].toStdString();

    // the clerk asks for them again
    enviados.clear();
    Textos.clear();
    QTest::mouseClick(f.CBReenviaEnviados, Qt::LeftButton);
    ASSERT_TRUE(f.CBReenviaEnviados->isChecked());
    QTest::mouseClick(f.BtnEmail, Qt::LeftButton);
    EXPECT_EQ(enviados, (QStringList{u"Nro.223350"_s, u"Nro.223351"_s, u"Nro.223352"_s, u"Nro.223353"_s,
                                     u"Nro.223354"_s}));
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(registros(), (QStringList{u"901:2"_s, u"902:2"_s, u"903:2"_s, u"904:2"_s, u"905:2"_s}));
    // who sent and to whom: the connection's user (MARIA, 50) and the customer's financial address
    EXPECT_EQ(Linhas(u"select distinct FK_USUARIOS || ':' || FK_EMPRESAS || ':' || ENDERECOS "
                     "from BOLETOENVIOEMAIL"_s),
              (QStringList{u"50:1:fin@acme.com.br;"_s}));
}

// The program's own mail form closed without sending: that boleto is not sent, so it is not
// recorded, and the run stops there; the boleto before it was sent through the form and recorded.
TEST_F(EmissaoGrafica, FormularioDeEmailFechadoSemEnviarNaoRegistra) {
    TresBoletos();
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(u"Lumetra.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[eMail]\nEnviaEMailDireto=S\n");
    }
    const QString iniAnterior = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = dir.filePath(u"Lumetra.ini"_s);
    testsmtp::SinkOptions opcoes;
    opcoes.user = "envio";
    opcoes.password = "segredo";
    testsmtp::SmtpSink sink(opcoes);
    auto provedor = std::make_shared<TProvedorContaEmailMemoria>();
    provedor->Usuario = ContaSink(sink.Port());
    DefineProvedorContaEmail(provedor);
    const auto restaura = qScopeGuard([&] {
        DefineProvedorContaEmail(nullptr);
        Ambiente->ArquivoIni = iniAnterior;
    });
    // the first form is sent, the second closed
    QTimer atende;
    QPointer<TLibEmailDireto> ultimo;
    int formularios = 0, cliques = 0;
    QObject::connect(&atende, &QTimer::timeout, [&] {
        auto* f = qobject_cast<TLibEmailDireto*>(QApplication::activeModalWidget());
        if (!f) return;
        if (f != ultimo) {
            ultimo = f;
            ++formularios;
            cliques = 0;
        }
        if (formularios >= 2 || ++cliques > 50)
            f->reject();
        else
            f->BtnEnviar->click();
    });
    atende.start(20);
    ImprimeBoletosGrafico(nullptr, 901, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, true);
    atende.stop();
    EXPECT_EQ(formularios, 2);
    ASSERT_EQ(sink.Messages().size(), 1);
    EXPECT_EQ(Linhas(u"select FK_BOLETOS from BOLETOENVIOEMAIL order by PK"_s), (QStringList{u"901"_s}));
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_EQ(Textos[0],
              u"Boletos enviados: 1\rBoleto Nro.223350 Doc.: 123/2 - ACME LTDA\r\r"
              "Falha no envio: o envio foi interrompido.\rBoletos não enviados: 2\r"
              "Boleto Nro.223351 Doc.: DOC902 - ACME LTDA\rBoleto Nro.223352 Doc.: DOC903 - ACME LTDA"_s);
}

// The e-mail run through the desktop's mail program, the default route, with a stand-in for that
// program first on the PATH. While it ends in error ("file ... does not exist", code 2) nothing is
// recorded and the run says why it stopped; once it takes the messages, each boleto is recorded as
// handed to the mail program and named so in the summary, and every attachment was there, whole,
// when the program read it.
TEST_F(EmissaoGrafica, ProgramaDeEmailQueFalhaNaoRegistraEnvio) {
    TresBoletos();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iniAnterior = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = dir.filePath(u"Lumetra.ini"_s); // none: the desktop route
    const QByteArray pathAnterior = qgetenv("PATH"), tmpAnterior = qgetenv("TMPDIR");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + pathAnterior);
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const auto restaura = qScopeGuard([&] {
        Ambiente->ArquivoIni = iniAnterior;
        qputenv("PATH", pathAnterior);
        qputenv("TMPDIR", tmpAnterior);
    });
    const QString d = dir.path();
    {
        QFile f(dir.filePath(u"xdg-email"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "anexo=\n"
                "for a in \"$@\"; do\n"
                "  if [ -n \"$anexo\" ]; then head -c 4 \"$a\" >> '" + QFile::encodeName(d) + "/anexos'; "
                "echo >> '" + QFile::encodeName(d) + "/anexos'; fi\n"
                "  anexo=; [ \"$a\" = --attach ] && anexo=1\n"
                "done\n"
                "codigo=$(cat '" + QFile::encodeName(d) + "/codigo')\n"
                "[ \"$codigo\" = 0 ] || echo \"xdg-email: file does not exist\" >&2\n"
                "exit $codigo\n");
    }
    QFile::setPermissions(dir.filePath(u"xdg-email"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto codigo = [&](const char* c) {
        QFile f(dir.filePath(u"codigo"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c);
    };
    const auto anexos = [&] {
        QFile f(dir.filePath(u"anexos"_s));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };

    codigo("2");
    ImprimeBoletosGrafico(nullptr, 901, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, true);
    EXPECT_TRUE(Linhas(u"select FK_BOLETOS from BOLETOENVIOEMAIL"_s).isEmpty());
    ASSERT_EQ(Textos.size(), 2) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Textos[0], u"Erro no envio do e-mail: o programa de e-mail (xdg-email) terminou com o código 2.\r"
                         "xdg-email: file does not exist"_s);
    EXPECT_EQ(Textos[1], u"Boletos enviados: 0\r\rFalha no envio: o envio foi interrompido.\rBoletos não enviados: 3\r"
                         "Boleto Nro.223350 Doc.: 123/2 - ACME LTDA\rBoleto Nro.223351 Doc.: DOC902 - ACME LTDA\r"
                         "Boleto Nro.223352 Doc.: DOC903 - ACME LTDA"_s);
    EXPECT_EQ(anexos(), QStringList{u"%PDF"_s});

    // the mail program mended: the same run hands over the three and records them as handed over
    Textos.clear();
    QFile::remove(dir.filePath(u"anexos"_s));
    codigo("0");
    ImprimeBoletosGrafico(nullptr, 901, 0, 0, 0, 0, DataVazia, DataVazia, DataVazia, DataVazia, true);
    EXPECT_EQ(anexos(), (QStringList{u"%PDF"_s, u"%PDF"_s, u"%PDF"_s}));
    EXPECT_EQ(Linhas(u"select FK_BOLETOS || ':' || PROGRAMAEMAIL from BOLETOENVIOEMAIL order by FK_BOLETOS"_s),
              (QStringList{u"901:S"_s, u"902:S"_s, u"903:S"_s}));
    ASSERT_EQ(Textos.size(), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Textos[0], u"Boletos enviados: 3\r"
                         "Boleto Nro.223350 Doc.: 123/2 - ACME LTDA (entregue ao programa de e-mail)\r"
                         "Boleto Nro.223351 Doc.: DOC902 - ACME LTDA (entregue ao programa de e-mail)\r"
                         "Boleto Nro.223352 Doc.: DOC903 - ACME LTDA (entregue ao programa de e-mail)"_s);
}
} // namespace

} // namespace teste_dmemissao_boletos_run
