// The balance and statement arithmetic alone: an account's available balance, the totals, the
// printout "Saldo de Contas Correntes" against a golden text, and the statement's running balance
// over opening, cleared, linked and future rows.
#include "analysis/ConsultaSaldos.h"
#include "framework/LibAmbiente.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount with a decimal
// point.
Currency R(const char* v) {
    return *Currency::FromString(QString::fromLatin1(v));
}

// A file that cannot be opened gives an empty array, so a missing golden text shows up as a failed
// comparison.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The third case tells the two roundings apart: 100.005 is shown as a balance of 100.01, yet the
// available amount stays 100.005 because it is computed from the amounts as received. Taking it
// from the rounded balance would give 100.01 and fail.
TEST(SaldoDaConta, ArredondaOsValoresEDisponivelPelosValoresDoProcedimento) {
    struct Case {
        const char *saldo, *debito, *credito;
        const char *esperadoSaldo, *esperadoDisponivel;
    };
    // Disponível = Saldo - Vinc.Débito + Vinc.Crédito, computed by hand
    const Case cases[] = {
        {"1000.00", "250.00", "40.00", "1000.00", "790.00"},
        {"-10.00", "5.00", "0.00", "-10.00", "-15.00"},
        {"100.005", "0.00", "0.00", "100.01", "100.005"},
        {"0.00", "0.00", "0.00", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        // The account's identification is left blank, as the arithmetic does not need it. The
        // balance text is streamed into each check to tell which case failed.
        const TSaldoConta s = SaldoDaConta({}, R(c.saldo), R(c.debito), R(c.credito));
        EXPECT_EQ(s.Saldo, R(c.esperadoSaldo)) << c.saldo;
        EXPECT_EQ(s.Disponivel, R(c.esperadoDisponivel)) << c.saldo;
    }
}

// The available total must match the sum of the rows: 100 - 30 + 5 = 75 and -300 - 0 + 20 = -280,
// together -205. The same figure follows from the other totals: -200 - 30 + 25.
TEST(TotalizaSaldos, SomaAsLinhas) {
    std::vector<TSaldoConta> contas(2);
    contas[0] = SaldoDaConta({}, R("100"), R("30"), R("5"));
    contas[1] = SaldoDaConta({}, R("-300"), R("0"), R("20"));
    const TTotaisSaldos t = TotalizaSaldos(contas);
    EXPECT_EQ(t.Saldo, R("-200"));
    EXPECT_EQ(t.VincDebito, R("30"));
    EXPECT_EQ(t.VincCredito, R("25"));
    EXPECT_EQ(t.Disponivel, R("-205"));
}

// Runs the printout without a printer, a dialog or a changing clock. The environment and the
// report's static hooks are shared by the whole process, so they are saved here and restored in
// TearDown; a hook left replaced would reach later tests.
class RelatSaldosTest : public ::testing::Test {
protected:
    TCvAmbiente salvo_;
    QTemporaryDir dir_;
    // The initialisers of these three members run when the fixture is built, before SetUp replaces
    // the hooks, so they hold the values to restore.
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::Relogio) relogio_ = TCvRelatorio::Relogio;
    decltype(TCvRelatorio::MostraArquivo) mostra_ = TCvRelatorio::MostraArquivo;

    void SetUp() override {
        // The whole environment is copied before the first change, so TearDown restores fields
        // that SetUp does not touch as well.
        salvo_ = *Ambiente;
        Ambiente->CodigoEmpresa = 1;
        Ambiente->NomeEmpresa = u"Empresa Teste"_s;
        Ambiente->NomeSistema = u"Lumetra"_s;
        Ambiente->VersaoSistema = u"2.50.000"_s;
        Ambiente->ImpressaoCancelada = false;
        TCvPrinter* p = CvPrinter();
        // The printer is a shared object, so its layer, renderer, state and driver are set afresh
        // for each test instead of relying on what an earlier one left.
        p->DefineCamada(std::make_unique<TCapturaRaw>());
        p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
        p->EstadoImpressora = 0;
        p->TipoDocumento = 0;
        p->DefineDriver(1);
        // Stands in for the configuration dialog: it fills in the choices and returns true, as if
        // the user had confirmed. Output goes to the file alone, which the test then reads back.
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.Driver = 1;
            c.Compacta = true;
            c.Copias = 1;
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            return true;
        };
        // A fixed moment keeps a printed date or time from differing between runs, which would
        // break the comparison with the golden text.
        TCvRelatorio::Relogio = [] { return QDateTime(QDate(2026, 3, 1), QTime(9, 30)); };
        // Does nothing, so that the finished file is not opened on the machine running the tests.
        TCvRelatorio::MostraArquivo = [](const QString&) {};
    }
    void TearDown() override {
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        TCvRelatorio::Relogio = relogio_;
        TCvRelatorio::MostraArquivo = mostra_;
        *Ambiente = salvo_;
    }
};

// Fills in just the identification; the amounts are added when the result is passed through
// SaldoDaConta.
TSaldoConta Conta(const QString& banco, const QString& agencia, const QString& conta, int codigo) {
    TSaldoConta c;
    c.Banco = banco;
    c.Agencia = agencia;
    c.Conta = conta;
    c.CodigoBanco = codigo;
    return c;
}

// Compares the file byte for byte, so spacing, line ends and encoding count as much as the
// figures. The three available amounts are 1300.50, -220.10 and 1234567.90, which add up to
// 1235648.30; the balances add up to 1235748.29.
TEST_F(RelatSaldosTest, TresContasContraOTextoEsperado) {
    std::vector<TSaldoConta> contas;
    contas.push_back(SaldoDaConta(Conta(u"1 - BANCO DO BRASIL"_s, u"1234"_s, u"12345-6"_s, 1), R("1500.50"),
                                  R("200.00"), R("0.00")));
    // A negative balance and a long account text try the sign and the column widths.
    contas.push_back(SaldoDaConta(Conta(u"237 - BRADESCO"_s, u"0987-1"_s, u"CONTA MOVIMENTO 2"_s, 237),
                                  R("-320.10"), R("0.00"), R("100.00")));
    // An amount above a million tries the widest figure, and the cents 0.01 and 0.02 show whether
    // small linked amounts survive: 1234567.89 - 0.01 + 0.02 = 1234567.90.
    contas.push_back(
        SaldoDaConta(Conta(u"341 - ITAU"_s, u"55"_s, u"9"_s, 341), R("1234567.89"), R("0.01"), R("0.02")));
    TCvRelatorio r;
    PreparaRelatSaldos(r, FromQDate(QDate(2026, 2, 27)), contas);
    // The report's date differs from the balance date of 27 February, so a mix-up of the two would
    // change the text.
    r.Data = QDate(2026, 3, 1);
    // With the question off, the report takes NomeArquivo as given; the temporary directory is
    // removed together with the fixture.
    r.PerguntaNomeArquivo = false;
    r.NomeArquivo = dir_.filePath(u"saldos.txt"_s);
    ASSERT_TRUE(r.Executa());
    const QByteArray texto = Le(r.NomeArquivo);
    // The path starts from the source directory given at build time, so the test does not depend
    // on the directory it is run from.
    const QByteArray esperado = Le(QStringLiteral(LUMETRA_SOURCE_DIR "/tests/fixtures/consultas-saldos/saldos.txt"));
    EXPECT_EQ(texto, esperado);
    if (texto != esperado) {
        // the text printed, beside the screenshots, to compare by eye
        QFile f(QStringLiteral(LUMETRA_BINARY_DIR "/saldos.txt"));
        if (f.open(QIODevice::WriteOnly)) f.write(texto);
    }
}

// A client-only statement as the provider delivers it, in the provider's order.
class ExtratoTest : public ::testing::Test {
protected:
    // Builds the dataset in memory, without a provider. The field definitions and the three
    // calculated fields must be in place before CreateDataSet, which creates the structure from
    // them. CalculaExtratoConta later fills the calculated ones.
    void SetUp() override {
        // The size matters for the text fields alone; dates, amounts and integers keep 0.
        const auto campo = [this](const char* nome, TFieldType tipo, int tamanho = 0) {
            TFieldDef d;
            d.Name = QString::fromLatin1(nome);
            d.DataType = tipo;
            d.Size = tamanho;
            ds.FieldDefs().push_back(d);
        };
        campo("VINCULADO", ftString, 1);
        campo("DATACOMPENSACAO", ftDate);
        campo("DEBITOCREDITO", ftString, 1);
        campo("DATAEMISSAO", ftDate);
        campo("VALOR", ftCurrency);
        campo("ITIPOMOVTO", ftInteger);
        campo("IPKMOVTOCONTACORRENTE", ftInteger);
        ds.AddCalculatedField(u"CalcValDebCred"_s, ftCurrency, 0, fkInternalCalc);
        ds.AddCalculatedField(u"CalcSaldo"_s, ftCurrency, 0, fkInternalCalc);
        ds.AddCalculatedField(u"CalcTipoMovimento"_s, ftString, 12, fkInternalCalc);
        ds.CreateDataSet();
    }
    // Adds one row as the provider would. In these tests tipo is -1 for an opening balance, 0 for
    // cleared, 1 for linked and 2 for future. The amount is passed without a sign, as dc says
    // whether it is a credit or a debit.
    void Linha(const char* vinculado, int dia, const char* dc, const char* valor, int tipo, QVariant pk) {
        ds.Append();
        ds.FieldByName(u"VINCULADO")->SetAsString(QString::fromLatin1(vinculado));
        // day 0 is the opening row's day, the last before the period
        const QDate data = dia == 0 ? QDate(2026, 2, 28) : QDate(2026, 3, dia);
        ds.FieldByName(u"DATACOMPENSACAO")->SetAsDateTime(FromQDate(data));
        ds.FieldByName(u"DEBITOCREDITO")->SetAsString(QString::fromLatin1(dc));
        ds.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(data));
        ds.FieldByName(u"VALOR")->SetAsCurrency(R(valor));
        ds.FieldByName(u"ITIPOMOVTO")->SetAsInteger(tipo);
        // An invalid pk leaves the field null, as on an opening row, and AsInteger then reads it
        // as 0.
        if (pk.isValid()) ds.FieldByName(u"IPKMOVTOCONTACORRENTE")->SetAsInteger(pk.toInt());
        ds.Post();
    }
    TClientDataSet ds;
};

TEST_F(ExtratoTest, AberturaEntraNoSaldoAnteriorENuncaNosTotais) {
    // delivered out of the display order: the client orders them
    Linha("S", 10, "D", "70.00", 1, 5);    // linked debit
    Linha("N", 12, "C", "500.00", 2, 6);   // future credit
    Linha("N", 5, "D", "120.00", 0, 3);    // cleared debit
    Linha("N", 0, "C", "1000.00", -1, {}); // opening balance of the account (day 0 = last of Feb)
    Linha("N", 3, "C", "250.00", 0, 2);    // cleared credit
    // The order must be set before the calculation, because the running balance adds up the rows
    // in the order they are visited.
    ds.SetIndexFieldNames(OrdemExtratoConta());
    const TTotaisExtrato t = CalculaExtratoConta(ds);
    // by hand: 1000 opening; +250, -120, -70, +500
    EXPECT_EQ(t.SaldoAnterior, R("1000.00"));
    // The opening credit of 1000 stays out: 250 + 500 = 750 of entries, and 120 + 70 = 190 of
    // outgoings.
    EXPECT_EQ(t.TotalEntradas, R("750.00"));
    EXPECT_EQ(t.TotalSaidas, R("190.00"));
    EXPECT_EQ(t.SaldoAtual, R("1560.00"));
    EXPECT_EQ(t.SaldoAtual, t.SaldoAnterior + t.TotalEntradas - t.TotalSaidas);
    struct Esperado {
        int pk;
        const char *valor, *saldo, *tipo;
    };
    // Debits carry a minus sign here although VALOR is stored positive. The key 0 stands for the
    // opening row's null key.
    const Esperado linhas[] = {{0, "1000.00", "1000.00", ""},
                               {2, "250.00", "1250.00", ""},
                               {3, "-120.00", "1130.00", ""},
                               {5, "-70.00", "1060.00", "Vinculado"},
                               {6, "500.00", "1560.00", "Lcto.Futuro"}};
    int i = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
        // Stops the test before an extra row would read past the end of linhas.
        ASSERT_LT(i, 5);
        EXPECT_EQ(ds.FieldByName(u"IPKMOVTOCONTACORRENTE")->AsInteger(), linhas[i].pk) << i;
        EXPECT_EQ(ds.FieldByName(u"CalcValDebCred")->AsCurrency(), R(linhas[i].valor)) << i;
        EXPECT_EQ(ds.FieldByName(u"CalcSaldo")->AsCurrency(), R(linhas[i].saldo)) << i;
        EXPECT_EQ(ds.FieldByName(u"CalcTipoMovimento")->AsString(), QString::fromLatin1(linhas[i].tipo)) << i;
    }
    // Catches the opposite case, a walk that ends early and leaves expected rows unchecked.
    EXPECT_EQ(i, 5);
}

// An opening debit of 80 becomes a previous balance of -80 and is not counted among the outgoings,
// which stay zero. The current balance is then -80 + 30 = -50.
TEST_F(ExtratoTest, SaldoAnteriorNegativoEntraComoDebito) {
    Linha("N", 0, "D", "80.00", -1, {});
    Linha("N", 2, "C", "30.00", 0, 9);
    // No index is set here because the rows were added in display order already.
    const TTotaisExtrato t = CalculaExtratoConta(ds);
    EXPECT_EQ(t.SaldoAnterior, R("-80.00"));
    EXPECT_EQ(t.TotalSaidas, Currency());
    EXPECT_EQ(t.SaldoAtual, R("-50.00"));
}

} // namespace
