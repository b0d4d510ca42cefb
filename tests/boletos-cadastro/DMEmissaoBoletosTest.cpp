// The typeable line of stored boletos through the server: boletos of several banks seeded with the
// data of public boletos give the lines of those boletos (read from the fixture of public pairs),
// and the filling of the composition from the stored rows (beneficiary, payer, interest,
// instructions) for the cases the emission relies on.
#include "collection/DMEmissaoBoletos.h"
#include "FixtureBoletos.h"
#include "framework/CLibClientDataSet.h"

#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// The public pair of a bar code: its typeable line.
QString LinhaDoPar(const QString& codigoBarras) {
    // The path starts at the source tree macro, so the lookup does not depend on the working
    // directory. A file that cannot be opened gives an empty string, the same answer as a bar code
    // without a pair.
    QFile f(QString::fromUtf8(LUMETRA_SOURCE_DIR "/tests/fixtures/boleto/pairs.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(u'\t');
        // Columns are tab separated, counted from zero: the fourth holds the bar code and the
        // fifth its typeable line. Shorter rows are skipped, and the first match wins.
        if (c.size() >= 5 && c[3] == codigoBarras) return c[4];
    }
    return {};
}

class EmissaoBoletos : public BoletosTeste {
protected:
    // The base set-up goes first because the update only changes a company row 1 that already
    // exists. The tests then start from a company with a CNPJ and no CPF, which makes it a legal
    // person.
    void SetUp() override {
        BoletosTeste::SetUp();
        Executa(
            u"update EMPRESAS set NOME = 'MATRIZ LTDA', CNPJ = '11.222.333/0001-81', CPF = null where PK = 1"_s);
    }
};

TEST_F(EmissaoBoletos, LinhaDigitavelDeBoletosPublicosDeCadaBanco) {
    struct Caso {
        const char* banco;
        int codigo;
        const char16_t* agencia;
        const char16_t* conta;
        const char16_t* digitoConta;
        int carteira;
        const char16_t* identificacao;
        const char16_t* nossoNumero;
        QDate vencimento;
        const char16_t* valor;
        const char16_t* codigoBarras;
    };
    // Each row holds the inputs from which its bar code can be derived. In the Itau one, 341 is
    // the bank, 9 the currency, 1 the check digit, 7195 the days from 1997-10-07 to 2017-06-19 and
    // 0000060000 the value in cents. The free field follows: wallet 109, number 00223350, a check
    // digit 2, agency 1234, account 56789, digit 0 and three zeros.
    const Caso casos[] = {
        {"Banco do Brasil", 1, u"1234", u"1", u"", 18, u"1238798", u"9777700168", QDate(2008, 2, 1),
         u"135.00", u"00193376900000135000000001238798977770016818"},
        {"Santander", 33, u"1234", u"", u"", 101, u"1234567", u"456", QDate(2016, 10, 1), u"2717.16",
         u"03391693400002717169123456700000000045610101"},
        {"Itau", 341, u"1234", u"56789", u"0", 109, u"", u"223350", QDate(2017, 6, 19), u"600.00",
         u"34191719500000600001090022335021234567890000"},
        {"Banrisul", 41, u"0340", u"", u"", 1, u"1234560", u"458", QDate(2016, 10, 1), u"276.15",
         u"04191693400000276152103401234560000004584090"},
    };
    int pk = 900;
    for (const Caso& c : casos) {
        // One key serves both the account and its boleto, and moves on for each bank so that the
        // rows do not collide.
        ++pk;
        ContaBanco(pk, c.codigo, QString::fromUtf16(c.agencia), QString::fromUtf16(c.conta),
                   QString::fromUtf16(c.digitoConta), c.carteira, QString::fromUtf16(c.identificacao));
        BoletoDe(pk, pk, QString::fromUtf16(c.nossoNumero), c.vencimento, QString::fromUtf16(c.valor));
        const QString esperada = LinhaDoPar(QString::fromUtf16(c.codigoBarras));
        // This stops the test when the fixture has no pair; otherwise an empty result would
        // compare equal to an empty expectation.
        ASSERT_FALSE(esperada.isEmpty()) << c.banco;
        QString linha;
        try {
            // An exception is recorded as a failure with the bank's name instead of leaving the
            // loop, so the remaining banks are still checked.
            LinhaDigitavelBoleto(nullptr, pk, linha, QString::fromUtf16(c.nossoNumero).toLongLong());
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.banco << ": " << e.what();
        }
        EXPECT_EQ(linha, esperada) << c.banco;
    }
}

// A boleto the bank no longer holds (cancelled) has no line: none is composed from an empty row.
TEST_F(EmissaoBoletos, BoletoForaDeAbertoSemLinha) {
    ContaBanco(901, 341, u"1234"_s, u"56789"_s, u"0"_s, 109, QString());
    BoletoDe(901, 901, u"223350"_s, QDate(2017, 6, 19), u"600"_s);
    Status(*cenario_, 9011, 901, 5, 5);
    // The variable starts non-empty so that the call has to clear it; leaving it untouched would
    // fail the check.
    QString linha = u"x"_s;
    LinhaDigitavelBoleto(nullptr, 901, linha, 223350);
    EXPECT_TRUE(linha.isEmpty());
}

TEST_F(EmissaoBoletos, PreenchimentoDoTituloEDoCedente) {
    // The agency and account carry punctuation on purpose: the checks below expect both to end in
    // 1234, with room for padding on the left.
    ContaBanco(901, 353, u"12-34"_s, u"1.234"_s, u"5"_s, 7, u"99"_s);
    BoletoDe(901, 901, u"12"_s, QDate(2026, 4, 10), u"100"_s);
    // The rebate comes off before the interest is taken: 100 - 10 = 90, and 2 % of 90 is 1.80,
    // where the full value would give 2.00. The placeholder in the instruction is filled from the
    // wallet's days to protest, 5, printed as 05.
    Executa(u"update BOLETOS set VALORABATIMENTO = 10, PERCMORA = 2, INSTRUCOESADICIONAIS = "
            "'PROTESTAR EM <<DiasParaProtesto>> DIAS' where PK = 901"_s);
    Executa(
        u"update CARTEIRASCONTACORRENTE set DIASPARAPROTESTO = 5, MENSAGEMBOLETO = 'MSG CARTEIRA' where PK = 901"_s);
    Executa(
        u"insert into INSTRUCOESCNAB (PK, CODIGO, DESCRICAO, CODIGOBANCO) values (1, '06', 'INSTRUCAO UM', 353)"_s);
    Executa(u"update BOLETOS set FK_INSTRUCOESCNAB2 = 1 where PK = 901"_s);
    // two títulos behind the boleto, their histories first
    Parcela(1000, 1001, u"1"_s, QDate(2026, 4, 10));
    Parcela(1010, 1011, u"2"_s, QDate(2026, 4, 10));
    Executa(
        u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (1, 901, 1001)"_s);
    Executa(
        u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (2, 901, 1011)"_s);
    // The 'S' goes with the two history lines expected at the top of the message.
    Configura(u"ADICHISTTITULONOBOLETO = 'S', MENSAGEMBOLETO = 'MSG EMPRESA'"_s);

    TDMEmissaoBoletosGrafico dm;
    // The boleto's own number, 12, is passed twice, and the row count confirms that just this
    // boleto was opened before anything is filled from it.
    dm.AbreBoletos(901, 0, 12, 12, 0, DataVazia, DataVazia, DataVazia, DataVazia);
    ASSERT_EQ(dm.cdsBoletos()->RecordCount(), 1);
    dm.PreencheCedente();
    dm.ConfiguraLayout();
    dm.PreencheTitulo(true);
    const TCvCedente& c = dm.CvBoleto.Cedente();
    // 353 composes as Santander, its modality the wallet code in three digits
    EXPECT_EQ(dm.CvBoleto.Banco().TipoCobranca(), cobSantander);
    EXPECT_EQ(c.Modalidade, u"007"_s);
    // No agency digit was given to the account, and 0 is expected in its place.
    EXPECT_EQ(c.AgenciaDigito, u"0"_s);
    EXPECT_EQ(c.ContaDigito, u"5"_s);
    EXPECT_TRUE(c.Agencia().endsWith(u"1234"_s));
    EXPECT_TRUE(c.Conta().endsWith(u"1234"_s));
    EXPECT_EQ(c.Nome, u"MATRIZ LTDA"_s);
    EXPECT_EQ(c.TipoInscricao, pJuridica);
    EXPECT_EQ(dm.Layout.MargemEsquerda, 4);
    TCvTitulo& t = dm.CvBoleto.ListadeBoletos(0);
    // interest a day: 2 % of 100,00 less 10,00
    EXPECT_EQ(t.ValorMoraJuros, Currency::FromString(u"1.80").value());
    // The order matters as well as the content: the histories of the linked títulos, the bank's
    // coded instruction, the boleto's additional instruction, the wallet's message and last the
    // company's.
    EXPECT_EQ(t.LinhasMensagem,
              (QStringList{u"TITULO 1000"_s, u"TITULO 1010"_s, u"INSTRUCAO UM"_s, u"PROTESTAR EM 05 DIAS"_s,
                           u"MSG CARTEIRA"_s, u"MSG EMPRESA"_s}));
    EXPECT_EQ(t.EspecieDoc, u"DM"_s);
    EXPECT_EQ(t.Sacado.Nome, u"ACME LTDA"_s);
    // The account has no beneficiary of its own here, so the company is the beneficiary and no
    // guarantor is named.
    EXPECT_TRUE(t.Sacado.SacadoAvalista.Nome.isEmpty());
}

// An account with its own beneficiary prints it, the company standing as the payer's guarantor;
// a company with a CPF only is a natural person.
TEST_F(EmissaoBoletos, BeneficiarioDaContaEEmpresaComCpf) {
    ContaBanco(901, 999, u"1"_s, u"2"_s, QString(), 1, QString());
    BoletoDe(901, 901, u"3"_s, QDate(2026, 4, 10), u"100"_s);
    // Replaces the CNPJ given by the set-up, leaving the CPF as the company's only document.
    Executa(u"update EMPRESAS set CNPJ = null, CPF = '529.982.247-25' where PK = 1"_s);
    TDMEmissaoBoletosGrafico semBeneficiario;
    semBeneficiario.AbreBoletos(901, 0, 3, 3, 0, DataVazia, DataVazia, DataVazia, DataVazia);
    semBeneficiario.PreencheCedente();
    EXPECT_EQ(semBeneficiario.CvBoleto.Cedente().TipoInscricao, pFisica);
    // Bank code 999 maps to no collection type, yet the beneficiary's data is still filled in.
    EXPECT_EQ(semBeneficiario.CvBoleto.Banco().TipoCobranca(), cobNenhum);

    Executa(u"insert into BENEFICIARIOCONTACORRENTE (PK, NOME, CNPJ, CIDADE, UF) values (1, 'FUNDO X', "
            "'11.444.777/0001-61', 'CURITIBA', 'PR')"_s);
    Executa(u"update CONTACORRENTE set FK_BENEFICIARIOCONTACORRENTE = 1 where PK = 901"_s);
    // A second object opens the rows again after the account was linked to its beneficiary, so
    // nothing read by the first one is reused.
    TDMEmissaoBoletosGrafico dm;
    dm.AbreBoletos(901, 0, 3, 3, 0, DataVazia, DataVazia, DataVazia, DataVazia);
    dm.PreencheCedente();
    dm.PreencheTitulo(true);
    EXPECT_EQ(dm.CvBoleto.Cedente().Nome, u"FUNDO X"_s);
    EXPECT_EQ(dm.CvBoleto.Cedente().Cidade, u"CURITIBA"_s);
    // The guarantor belongs to the payer of the título, so it is read after PreencheTitulo, while
    // the beneficiary comes from PreencheCedente.
    const TCvSacadoAvalista& a = dm.CvBoleto.ListadeBoletos(0).Sacado.SacadoAvalista;
    EXPECT_EQ(a.Nome, u"MATRIZ LTDA"_s);
    EXPECT_EQ(a.TipoPessoa, 0);
    // The document is expected as digits only: 529.982.247-25 becomes 52998224725.
    EXPECT_EQ(a.Documento, u"52998224725"_s);
}

} // namespace
