// The rows a return's result writes, alone: the rules' own cases (the Itaú file of
// tests/fixtures, small files of the short layout) worked out in memory and booked into datasets
// made here with the columns the providers give, keys from a counting generator.
#include "BoletosItau.h"
#include "LayoutsRetorno.h"
#include "collection/LancamentosRetornoCNAB.h"
#include "collection/RegrasRetornoCNAB.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>
#include <map>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lancamentos_retorno_cnab {

using namespace Qt::StringLiterals;
using namespace layoutsretorno;

namespace {

// The parse result is dereferenced unchecked, so the literal must be well formed. It takes a point
// as the decimal mark, as in "47.67", although the comments here write 47,67.
Currency Reais(const char* texto) {
    return *Currency::FromString(QString::fromLatin1(texto));
}

// Day first, the reverse of EncodeDate's year, month, day, so that expected dates read as they do
// in the return files.
TDateTime D(int dia, int mes, int ano) {
    return EncodeDate(ano, mes, dia);
}

// The size matters for the text columns; dates, numbers and currency leave it at 0.
TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0) {
    TFieldDef f;
    f.Name = QString::fromLatin1(nome);
    f.DataType = tipo;
    f.Size = tamanho;
    return f;
}

// A column of type ftDataSet whose child definitions are the columns of its detail rows. The tests
// open those rows through TAninhado.
TFieldDef Aninhado(const char* nome, std::vector<TFieldDef> campos) {
    TFieldDef f = Campo(nome, ftDataSet);
    f.ChildDefs = std::move(campos);
    return f;
}

// The definitions must be in place before CreateDataSet, which builds the empty dataset from them.
void Cria(TClientDataSet& ds, std::vector<TFieldDef> campos) {
    ds.FieldDefs() = std::move(campos);
    ds.CreateDataSet();
}

// A generator per name counting from 1000 × its order of first use; every reading is kept.
struct TGeradores {
    // Pairs of generator name and quantity in the order of the calls, so a test can check the
    // sequence of draws as well as the size of each block.
    std::vector<std::pair<QString, int>> Leituras;
    // The next free key of each name; a name is absent until its first draw.
    std::map<QString, int64_t> Proximo;
    // Reserves a block of keys and returns its first. If G_HistoricoBoleto is the second name used
    // and asks for 52, it gets 2000, the block runs to 2051, and its next draw would start at
    // 2052.
    int64_t operator()(const QString& nome, int quantidade) {
        Leituras.emplace_back(nome, quantidade);
        auto it = Proximo.find(nome);
        // The size is read before the insertion, so the first name starts at 1000 and the second
        // at 2000. The thousands therefore show which generator a key came from, as long as no
        // name draws more than 1000 keys.
        if (it == Proximo.end()) it = Proximo.emplace(nome, 1000 * int64_t(Proximo.size() + 1)).first;
        const int64_t primeiro = it->second;
        it->second += quantidade;
        return primeiro;
    }
};

// The target datasets of a run, with the run's boletos as read.
struct TAlvos {
    // The datasets start empty except Boletos, which the constructor fills. They must outlive any
    // TAninhado opened on them.
    TClientDataSet Lote, Boletos, Baixa, Historico, Movimento;
    TGeradores Geradores;

    // Builds the columns of the five datasets, then seeds Boletos with the same boletos the rules
    // were given, so that the keys in the result find their rows.
    explicit TAlvos(const std::vector<TBoletoRetorno>& boletos) {
        // The boletos' history is nested in the batch row, so it is reached through the batch and
        // has no dataset of its own here.
        Cria(Lote, {Campo("PK", ftInteger), Campo("FK_EMPRESAS", ftInteger), Campo("ARQUIVO", ftString, 200),
                    Campo("DATAPROCESSAMENTO", ftDate), Campo("HORAPROCESSAMENTO", ftDateTime),
                    Campo("ENVIORETORNO", ftFixedChar, 1), Campo("RESUMOARQUIVO", ftString, 64),
                    Campo("REPETICAOARQUIVO", ftInteger),
                    Aninhado("QHistoricoBoletoLote",
                             {Campo("PK", ftLargeint), Campo("FK_LOTEBOLETOS", ftInteger),
                              Campo("FK_BOLETOS", ftInteger), Campo("FK_STATUSBOLETO", ftInteger),
                              Campo("DATA", ftDate)})});
        Cria(Boletos,
             {Campo("PK", ftInteger), Campo("NOSSONUMERO", ftString, 20), Campo("DATARECEBIMENTO", ftDate),
              Campo("DATACREDITO", ftDate), Campo("VALORNOMINAL", ftCurrency),
              Campo("VALORDESCONTOCONCEDIDO", ftCurrency), Campo("VALORJUROSRECEBIDO", ftCurrency),
              Campo("VALORMORARECEBIDO", ftCurrency), Campo("VALORDESPESACOBRANCA", ftCurrency)});
        // Rows go in the order of the vector, which lets a test reach boleto 41 by record number
        // 41. Just the key and the bank's number are filled; the other columns stay null, so a
        // later null check proves that the booking did not touch them.
        for (const TBoletoRetorno& b : boletos) {
            Boletos.Append();
            Boletos.FieldByName(u"PK"_s)->SetAsInteger(b.Pk);
            Boletos.FieldByName(u"NOSSONUMERO"_s)->SetAsString(b.NossoNumero);
            Boletos.Post();
        }
        // The settlement carries its paid instalments as nested rows, each with its own amounts
        // beside the total kept in VALORPAGOBAIXA.
        Cria(Baixa,
             {Campo("PK", ftInteger), Campo("FK_EMPRESAS", ftInteger), Campo("FK_CONTACORRENTE", ftInteger),
              Campo("FK_LOTEBOLETOS", ftInteger), Campo("FK_USUARIO", ftInteger),
              Campo("FK_TIPOPAGAMENTORECEBIMENTO", ftInteger), Campo("PAGARRECEBER", ftFixedChar, 1),
              Campo("DESCRICAOHISTORICO", ftString, 120), Campo("DATABAIXA", ftDate),
              Campo("VALORPAGOBAIXA", ftCurrency), Campo("SUPRIMEINSERTMVTOBANCO", ftFixedChar, 1),
              Aninhado("QParcelasPagas",
                       {Campo("PK", ftLargeint), Campo("FK_BAIXAPAGARRECEBER", ftInteger),
                        Campo("FK_PARCELAPAGARRECEBER", ftInteger), Campo("FK_ENTIDADES", ftInteger),
                        Campo("VALORPARCELA", ftCurrency), Campo("VALORPARCELAPAGO", ftCurrency),
                        Campo("VALORJUROS", ftCurrency), Campo("VALORMORA", ftCurrency),
                        Campo("VALORDESCONTO", ftCurrency), Campo("VALORABATIMENTOS", ftCurrency),
                        Campo("VALORBAIXA", ftCurrency), Campo("BAIXATOTAL", ftFixedChar, 1)})});
        // History of the instalments, a flat dataset apart from the boletos' history nested in
        // Lote.
        Cria(Historico, {Campo("PK", ftLargeint), Campo("FK_PARCPAGARRECEBER", ftInteger),
                         Campo("FK_STATUSPARCPAGARRECEBER", ftInteger), Campo("DATA", ftDate)});
        // Bank account movements; a fee's split by financial classification is nested in the
        // movement it belongs to.
        Cria(
            Movimento,
            {Campo("PK", ftInteger), Campo("FK_EMPRESAS", ftInteger), Campo("FK_CONTACORRENTE", ftInteger),
             Campo("FK_BAIXAPAGARRECEBER", ftInteger), Campo("FK_HISTORICOS", ftInteger),
             Campo("IDLCTOBANCO", ftString, 40), Campo("DEBITOCREDITO", ftFixedChar, 1),
             Campo("DOCUMENTO", ftString, 20), Campo("DESCRICAOHISTORICO", ftString, 120),
             Campo("DATAEMISSAO", ftDate), Campo("DATACOMPENSACAO", ftDate),
             Campo("VINCULADO", ftFixedChar, 1), Campo("VALOR", ftCurrency),
             Aninhado("QApropriacaoClassFinanceira",
                      {Campo("PK", ftInteger), Campo("FK_MOVTOCONTACORRENTE", ftInteger),
                       Campo("FK_CLASSFINANCEIRA", ftInteger), Campo("FK_EMPRESAS", ftInteger),
                       Campo("PERCENTUAL", ftCurrency), Campo("VALOR", ftCurrency), Campo("DATA", ftDate),
                       Campo("DEBITOCREDITO", ftFixedChar, 1), Campo("DESCRICAOHISTORICO", ftString, 120)})});
    }

    // Runs the booking over these datasets. The generator goes in through a lambda that captures
    // this object, so the draws are recorded in Geradores itself and not in a copy of it.
    void Lanca(const TResultadoRetornoCNAB& r, const TContextoRetornoCNAB& c) {
        TDestinoRetornoCNAB d{Lote, Boletos, Baixa, Historico, Movimento};
        LancaRetornoCNAB(r, c, d, [this](const QString& g, int n) { return Geradores(g, n); });
    }
};

// Company 3, account 8, user 5, the fee's history 33 of classification 9, the statement line 77.
TContextoRetornoCNAB Contexto() {
    TContextoRetornoCNAB c;
    c.Empresa = 3;
    c.ContaCorrente = 8;
    c.Usuario = 5;
    c.Arquivo = u"/retornos/CNAB400ITAU.RET"_s;
    c.Resumo = u"abc123"_s;
    c.Repeticao = 2;
    c.IDLctoBanco = u"77"_s;
    // The processing day lies apart from the dates in the files, so a booking that used today in
    // place of a line's date would fail the checks.
    c.Hoje = D(18, 12, 2026);
    // The fraction of a TDateTime is the part of the day elapsed, so 0.5 is noon.
    c.Agora = D(18, 12, 2026) + 0.5;
    c.HistoricoTarifa = 33;
    c.DescricaoHistoricoTarifa = u"Tarifa de cobrança"_s;
    c.ClassFinanceiraTarifa = 9;
    return c;
}

// A boleto of one instalment (key boleto + 1000, entity 100) whose total and open value are the
// boleto's.
TBoletoRetorno Boleto(int pk, const QString& numero, const QString& documento, Currency valor,
                      int status = 2) {
    // With pk 2 the boleto gets one instalment of key 1002 and document "P1002". Tests that need
    // more instalments, or one in another state, change the returned value before processing.
    TBoletoRetorno b;
    b.Pk = pk;
    b.NossoNumero = numero;
    b.NumeroDocumento = documento;
    b.Valor = valor;
    b.Emissao = D(1, 3, 2026);
    b.Status = status;
    b.Parcelas.push_back({pk + 1000, 100, valor, valor, 1, u"P%1"_s.arg(pk + 1000), DataVazia});
    return b;
}

// Runs just the rules over the file's bytes and books nothing; the result then goes to
// TAlvos::Lanca. The account is left empty for the short layout, which defines no account columns
// in its header.
TResultadoRetornoCNAB Processa(const TLayoutRetornoCNAB& l, const std::vector<TBoletoRetorno>& boletos,
                               const QByteArray& conteudo, const QString& conta = QString()) {
    TProcessamentoRetornoCNAB p(l, boletos, false);
    return p.Processa(TArquivoRetornoCNAB(conteudo), conta);
}

// This reader and the ones below look at the dataset's current row, so the caller must position it
// first.
Currency Valor(TClientDataSet& ds, const char* campo) {
    return ds.FieldByName(QString::fromLatin1(campo))->AsCurrency();
}

int Inteiro(TClientDataSet& ds, const char* campo) {
    return ds.FieldByName(QString::fromLatin1(campo))->AsInteger();
}

QString Texto(TClientDataSet& ds, const char* campo) {
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

TDateTime Data(TClientDataSet& ds, const char* campo) {
    return ds.FieldByName(QString::fromLatin1(campo))->AsDateTime();
}

// Tells a column that was never written from one that holds zero or empty text, which the value
// readers are not meant to distinguish.
bool Nulo(TClientDataSet& ds, const char* campo) {
    return ds.FieldByName(QString::fromLatin1(campo))->IsNull();
}

// The nested rows of the master's current row, opened and given back.
struct TAninhado {
    TClientDataSet ds;
    // Binds to the row the master is on at this moment, so move the master first and open this
    // afterwards.
    TAninhado(TClientDataSet& mestre, const char* campo) {
        ds.SetDataSetField(mestre.FieldByName(QString::fromLatin1(campo)));
        ds.First();
    }
    // Lets go of the master's field before the datasets of TAlvos are destroyed. For that the
    // object must be declared after the TAlvos it reads, as the tests do.
    ~TAninhado() { ds.SetDataSetField(nullptr); }
};

// Converts the literals into the type of TGeradores::Leituras, so that a whole sequence of draws
// can be compared in one expectation.
std::vector<std::pair<QString, int>> Leituras(std::initializer_list<std::pair<const char*, int>> l) {
    std::vector<std::pair<QString, int>> v;
    for (const auto& [nome, n] : l)
        v.emplace_back(QString::fromLatin1(nome), n);
    return v;
}

} // namespace

// The Itaú file: 51 boletos paid and one written off (the rules' own figures from the bank's
// file): one batch of 52 history rows, one settlement of 51 instalments, the credit of what was
// settled and the fee's debit.
TEST(LancamentosRetornoCNAB, ArquivoDoItau) {
    std::vector<TBoletoRetorno> boletos;
    // Keys count from 1 in the order of the table, so key, record number and position in the list
    // agree.
    int pk = 0;
    for (const auto& b : boletositau::kBoletos) {
        ++pk;
        // A boleto without a document in the table gets a made-up one from its key, PLT7 for the
        // seventh, so none goes in with an empty document.
        const QString documento = *b.Documento ? QString::fromLatin1(b.Documento) : u"PLT%1"_s.arg(pk);
        // The raw value counts ten-thousandths, hence the factor of 100 from cents: 4665 cents
        // become 466500, which is 46.65.
        TBoletoRetorno x = Boleto(pk, QString::fromLatin1(b.NossoNumero), documento,
                                  Currency::FromRaw(int64_t(b.Centavos) * 100));
        // Replaces the helper's issue date in 2026, which would fall after the settlement dates of
        // 2013 in this file.
        x.Emissao = D(2, 5, 2013);
        boletos.push_back(x);
    }
    // The account has the five digits the Itaú layout reads from columns 33 to 37 of the header.
    const TResultadoRetornoCNAB r = Processa(Itau400(), boletos, LeFixture(u"CNAB400ITAU.RET"_s), u"03511"_s);
    TAlvos a(boletos);
    a.Lanca(r, Contexto());

    // The order of first use fixes the key ranges checked below: batch 1000, boleto history 2000,
    // settlement 3000, paid instalments 4000, movements 5000 and 5001, apportionment 6000. Rows
    // known in number beforehand draw one block, while the two movements draw one key each.
    // Changing the order of the draws shifts these figures.
    EXPECT_EQ(a.Geradores.Leituras, Leituras({{"G_LoteBoletos", 1},
                                              {"G_HistoricoBoleto", 52},
                                              {"G_BaixaPagarReceber", 1},
                                              {"G_ParcelasPagasBaixa", 51},
                                              {"G_MovtoContaCorrente", 1},
                                              {"G_MovtoContaCorrente", 1},
                                              {"G_ApropriacaoClassFinanceira", 1}}));

    ASSERT_EQ(a.Lote.RecordCount(), 1);
    a.Lote.First();
    EXPECT_EQ(Inteiro(a.Lote, "PK"), 1000);
    EXPECT_EQ(Inteiro(a.Lote, "FK_EMPRESAS"), 3);
    EXPECT_EQ(Texto(a.Lote, "ARQUIVO"), u"/retornos/CNAB400ITAU.RET"_s);
    // The batch carries the processing day from the context, while its history rows below carry
    // the bank's date.
    EXPECT_EQ(Data(a.Lote, "DATAPROCESSAMENTO"), D(18, 12, 2026));
    EXPECT_EQ(Data(a.Lote, "HORAPROCESSAMENTO"), D(18, 12, 2026) + 0.5);
    EXPECT_EQ(Texto(a.Lote, "ENVIORETORNO"), u"R"_s);
    EXPECT_EQ(Texto(a.Lote, "RESUMOARQUIVO"), u"abc123"_s);
    EXPECT_EQ(Inteiro(a.Lote, "REPETICAOARQUIVO"), 2);
    {
        TAninhado h(a.Lote, "QHistoricoBoletoLote");
        ASSERT_EQ(h.ds.RecordCount(), 52);
        // keys follow the reserved first one; settled on 20/05/2013, boleto 52 written off
        EXPECT_EQ(h.ds.FieldByName(u"PK"_s)->AsLargeInt(), 2000);
        EXPECT_EQ(Inteiro(h.ds, "FK_LOTEBOLETOS"), 1000);
        EXPECT_EQ(Inteiro(h.ds, "FK_BOLETOS"), 1);
        EXPECT_EQ(Inteiro(h.ds, "FK_STATUSBOLETO"), 7);
        EXPECT_EQ(Data(h.ds, "DATA"), D(20, 5, 2013));
        h.ds.Last();
        // The last of 52 consecutive keys: 2000 + 52 - 1.
        EXPECT_EQ(h.ds.FieldByName(u"PK"_s)->AsLargeInt(), 2051);
        EXPECT_EQ(Inteiro(h.ds, "FK_BOLETOS"), 52);
        EXPECT_EQ(Inteiro(h.ds, "FK_STATUSBOLETO"), 5);
    }

    // 3136 paid 47,67 with 1,02 of interest and 2,10 of fee, credited on 21/05/2013; the boleto
    // written off keeps its row as it was
    ASSERT_EQ(a.Boletos.RecordCount(), 52);
    // Relies on the constructor's insertion order; the key is checked next to confirm that the
    // record is the expected one.
    a.Boletos.SetRecNo(41);
    EXPECT_EQ(Inteiro(a.Boletos, "PK"), 41);
    // This column receives the amount the bank paid, interest included, and the interest is
    // recorded again in its own column.
    EXPECT_EQ(Valor(a.Boletos, "VALORNOMINAL"), Reais("47.67"));
    EXPECT_EQ(Valor(a.Boletos, "VALORJUROSRECEBIDO"), Reais("1.02"));
    EXPECT_EQ(Valor(a.Boletos, "VALORDESPESACOBRANCA"), Reais("2.10"));
    EXPECT_EQ(Data(a.Boletos, "DATARECEBIMENTO"), D(20, 5, 2013));
    EXPECT_EQ(Data(a.Boletos, "DATACREDITO"), D(21, 5, 2013));
    a.Boletos.SetRecNo(52);
    // Null, as the constructor left it: a write-off changes the boleto's history but writes
    // neither a receipt date nor an amount here.
    EXPECT_TRUE(Nulo(a.Boletos, "DATARECEBIMENTO"));
    EXPECT_TRUE(Nulo(a.Boletos, "VALORNOMINAL"));

    ASSERT_EQ(a.Baixa.RecordCount(), 1);
    a.Baixa.First();
    EXPECT_EQ(Inteiro(a.Baixa, "PK"), 3000);
    EXPECT_EQ(Inteiro(a.Baixa, "FK_EMPRESAS"), 3);
    EXPECT_EQ(Inteiro(a.Baixa, "FK_CONTACORRENTE"), 8);
    // Links the settlement to the batch row checked above, whose key is 1000.
    EXPECT_EQ(Inteiro(a.Baixa, "FK_LOTEBOLETOS"), 1000);
    EXPECT_EQ(Inteiro(a.Baixa, "FK_USUARIO"), 5);
    EXPECT_EQ(Inteiro(a.Baixa, "FK_TIPOPAGAMENTORECEBIMENTO"), 6);
    EXPECT_EQ(Texto(a.Baixa, "PAGARRECEBER"), u"R"_s);
    EXPECT_EQ(Texto(a.Baixa, "DESCRICAOHISTORICO"), u"Recebimento de Boletos"_s);
    EXPECT_EQ(Data(a.Baixa, "DATABAIXA"), D(20, 5, 2013));
    // The amount paid on the instalments plus the interest: 2648.96 + 4.36 = 2653.32. The nested
    // rows are added up below to confirm it.
    EXPECT_EQ(Valor(a.Baixa, "VALORPAGOBAIXA"), Reais("2653.32"));
    EXPECT_EQ(Texto(a.Baixa, "SUPRIMEINSERTMVTOBANCO"), u"S"_s);
    {
        TAninhado p(a.Baixa, "QParcelasPagas");
        ASSERT_EQ(p.ds.RecordCount(), 51);
        Currency pago, juros, baixa;
        // First key of the block of 51 drawn for the paid instalments, which therefore runs from
        // 4000 to 4050.
        int64_t chave = 4000;
        // No First is needed here, since TAninhado already stands on the first row.
        for (; !p.ds.Eof(); p.ds.Next()) {
            EXPECT_EQ(p.ds.FieldByName(u"PK"_s)->AsLargeInt(), chave++);
            EXPECT_EQ(Inteiro(p.ds, "FK_BAIXAPAGARRECEBER"), 3000);
            EXPECT_EQ(Inteiro(p.ds, "FK_ENTIDADES"), 100);
            EXPECT_EQ(Texto(p.ds, "BAIXATOTAL"), u"S"_s);
            pago += Valor(p.ds, "VALORPARCELAPAGO");
            juros += Valor(p.ds, "VALORJUROS");
            baixa += Valor(p.ds, "VALORBAIXA");
        }
        // The three sums must agree with each other and with the settlement: principal 2648.96,
        // interest 4.36, and their total 2653.32 in VALORBAIXA.
        EXPECT_EQ(pago, Reais("2648.96"));
        EXPECT_EQ(juros, Reais("4.36"));
        EXPECT_EQ(baixa, Reais("2653.32"));
    }

    // The credit comes first and the fee's debit second; the checks below depend on that order.
    ASSERT_EQ(a.Movimento.RecordCount(), 2);
    a.Movimento.First();
    EXPECT_EQ(Inteiro(a.Movimento, "PK"), 5000);
    EXPECT_EQ(Inteiro(a.Movimento, "FK_BAIXAPAGARRECEBER"), 3000);
    EXPECT_EQ(Inteiro(a.Movimento, "FK_CONTACORRENTE"), 8);
    EXPECT_EQ(Texto(a.Movimento, "IDLCTOBANCO"), u"77"_s);
    EXPECT_EQ(Texto(a.Movimento, "DEBITOCREDITO"), u"C"_s);
    EXPECT_EQ(Texto(a.Movimento, "DESCRICAOHISTORICO"), u"Recebimento de Boletos"_s);
    // The credit is issued on the settlement day and clears on the bank's credit day, one day
    // later in this file.
    EXPECT_EQ(Data(a.Movimento, "DATAEMISSAO"), D(20, 5, 2013));
    EXPECT_EQ(Data(a.Movimento, "DATACOMPENSACAO"), D(21, 5, 2013));
    EXPECT_EQ(Texto(a.Movimento, "VINCULADO"), u"N"_s);
    EXPECT_EQ(Valor(a.Movimento, "VALOR"), Reais("2653.32"));
    EXPECT_TRUE(Nulo(a.Movimento, "FK_HISTORICOS"));
    a.Movimento.Next();
    EXPECT_EQ(Inteiro(a.Movimento, "PK"), 5001);
    EXPECT_EQ(Inteiro(a.Movimento, "FK_BAIXAPAGARRECEBER"), 3000);
    EXPECT_EQ(Inteiro(a.Movimento, "FK_HISTORICOS"), 33);
    // The statement line is tied to the credit alone. The fee's debit leaves it null although the
    // context supplies one.
    EXPECT_TRUE(Nulo(a.Movimento, "IDLCTOBANCO"));
    EXPECT_EQ(Texto(a.Movimento, "DEBITOCREDITO"), u"D"_s);
    // Unlike the credit, the fee takes the credit day for both of its dates.
    EXPECT_EQ(Data(a.Movimento, "DATAEMISSAO"), D(21, 5, 2013));
    EXPECT_EQ(Data(a.Movimento, "DATACOMPENSACAO"), D(21, 5, 2013));
    // Equal to 52 fees of 2.10; 51 would give 107.10, so the total goes beyond the paid boletos.
    EXPECT_EQ(Valor(a.Movimento, "VALOR"), Reais("109.20"));
    EXPECT_EQ(Texto(a.Movimento, "DESCRICAOHISTORICO"), u"Tarifa de cobrança"_s);
    {
        TAninhado c(a.Movimento, "QApropriacaoClassFinanceira");
        ASSERT_EQ(c.ds.RecordCount(), 1);
        EXPECT_EQ(Inteiro(c.ds, "PK"), 6000);
        // Points to the debit, 5001, and not to the credit, 5000.
        EXPECT_EQ(Inteiro(c.ds, "FK_MOVTOCONTACORRENTE"), 5001);
        EXPECT_EQ(Inteiro(c.ds, "FK_CLASSFINANCEIRA"), 9);
        EXPECT_EQ(Inteiro(c.ds, "FK_EMPRESAS"), 3);
        // One classification takes the whole fee, so the percentage is 100 and the value repeats
        // the movement's.
        EXPECT_EQ(Valor(c.ds, "PERCENTUAL"), Currency(100));
        EXPECT_EQ(Valor(c.ds, "VALOR"), Reais("109.20"));
        EXPECT_EQ(Data(c.ds, "DATA"), D(21, 5, 2013));
        EXPECT_EQ(Texto(c.ds, "DEBITOCREDITO"), u"D"_s);
        EXPECT_EQ(Texto(c.ds, "DESCRICAOHISTORICO"), u"Tarifa de cobrança"_s);
    }
}

// The fee's debit by the fee's history, from the statement line or the menu, by a user or none.
TEST(LancamentosRetornoCNAB, TarifaPeloHistoricoConfigurado) {
    // Each case changes the context or the fee of one otherwise identical paid line.
    struct Caso {
        int historico, classe;
        int tarifa; // cents on the paid line
        const char* idLctoBanco;
        bool usuario;
        int movimentos; // credit, and the fee's when posted
        int apropriacoes;
        const char* descricao; // the fee movement's
    } casos[] = {
        {33, 9, 150, "77", true, 2, 1, "Tarifa de cobrança"},
        {33, 0, 150, "", true, 2, 0, ""},   // no classification: no apportionment, no description
        {0, 9, 150, "77", false, 1, 0, ""}, // no fee history configured: fees on the boleto only
        {33, 9, 0, "", false, 1, 0, ""},    // no fee in the file
    };
    for (const Caso& k : casos) {
        // Worth exactly the 5000 cents paid, so the line settles it with no remainder and the
        // credit is 50 in each case.
        const std::vector<TBoletoRetorno> boletos = {Boleto(1, u"1"_s, u"A"_s, Currency(50))};
        // The fields not named keep the defaults of TLinhaCurta: occurrence 06, dated 10/03/2026
        // and credited on 11/03/2026.
        const TResultadoRetornoCNAB r =
            Processa(LayoutCurto(), boletos,
                     ArquivoCurto({{.Numero = "1", .Documento = "A", .Pago = 5000, .Tarifa = k.tarifa}}));
        TContextoRetornoCNAB c = Contexto();
        c.HistoricoTarifa = k.historico;
        c.ClassFinanceiraTarifa = k.classe;
        // Without a classification the context brings no description either, which is why that
        // case expects empty text on the debit.
        if (!k.classe) c.DescricaoHistoricoTarifa.clear();
        c.IDLctoBanco = QString::fromLatin1(k.idLctoBanco);
        if (!k.usuario) c.Usuario.reset();
        TAlvos a(boletos);
        a.Lanca(r, c);
        // Packs the inputs into one number to identify a failing case: 33, 9 and 150 give 3309150.
        const auto caso = k.historico * 100000 + k.classe * 1000 + k.tarifa;
        a.Baixa.First();
        // A context without a user must leave the column null rather than write a zero key.
        EXPECT_EQ(Nulo(a.Baixa, "FK_USUARIO"), !k.usuario) << caso;
        ASSERT_EQ(a.Movimento.RecordCount(), k.movimentos) << caso;
        a.Movimento.First();
        // The credit stays at the full 50 even when a fee of 1.50 is charged; the fee is never
        // netted from it.
        EXPECT_EQ(Valor(a.Movimento, "VALOR"), Currency(50)) << caso;
        EXPECT_EQ(Texto(a.Movimento, "IDLCTOBANCO"), QString::fromLatin1(k.idLctoBanco)) << caso;
        EXPECT_EQ(Data(a.Movimento, "DATACOMPENSACAO"), D(11, 3, 2026)) << caso;
        // Without a fee movement there is no second row to move to.
        if (k.movimentos < 2) continue;
        a.Movimento.Next();
        EXPECT_EQ(Texto(a.Movimento, "DEBITOCREDITO"), u"D"_s) << caso;
        EXPECT_EQ(Inteiro(a.Movimento, "FK_HISTORICOS"), k.historico) << caso;
        EXPECT_EQ(Valor(a.Movimento, "VALOR"), Reais("1.50")) << caso;
        EXPECT_EQ(Texto(a.Movimento, "DESCRICAOHISTORICO"), QString::fromUtf8(k.descricao)) << caso;
        // Opened after Next, so it shows the nested rows of the debit and not those of the credit.
        TAninhado ap(a.Movimento, "QApropriacaoClassFinanceira");
        EXPECT_EQ(ap.ds.RecordCount(), k.apropriacoes) << caso;
    }
}

// A rejection, a protest and a notary submission: a batch with the rejection's history row and
// the instalments' history; no settlement and no movement. A batch of protests alone draws no
// history keys of the boletos.
TEST(LancamentosRetornoCNAB, RejeicaoProtestoECartorio) {
    TBoletoRetorno b2 = Boleto(2, u"2"_s, u"B"_s, Currency(50));
    // A second instalment, key 2002 beside 1002, shows that a protest writes history for each
    // instalment of the boleto.
    b2.Parcelas.push_back({2002, 100, Currency(10), Currency(10), 1, u"X"_s, DataVazia});
    const std::vector<TBoletoRetorno> boletos = {Boleto(1, u"1"_s, u"A"_s, Currency(50)), b2,
                                                 Boleto(3, u"3"_s, u"C"_s, Currency(50))};
    // Occurrence 03 rejects boleto 1, 19 protests boleto 2 and 23 sends boleto 3 to the notary.
    // The rejection text fills the two code positions of the layout, "16" and a blank one.
    const TResultadoRetornoCNAB r =
        Processa(LayoutCurto(), boletos,
                 ArquivoCurto({{.Numero = "1", .Documento = "A", .Ocorrencia = "03", .Erros = "16  "},
                               {.Numero = "2", .Documento = "B", .Ocorrencia = "19"},
                               {.Numero = "3", .Documento = "C", .Ocorrencia = "23", .Data = "150326"}}));
    TAlvos a(boletos);
    a.Lanca(r, Contexto());
    // One boleto history key for the rejection, and three instalment keys: two for the protested
    // boleto and one for the boleto at the notary. The rejected boleto's instalment draws none.
    EXPECT_EQ(a.Geradores.Leituras,
              Leituras({{"G_LoteBoletos", 1}, {"G_HistoricoBoleto", 1}, {"G_HistoricoParcPagarReceber", 3}}));
    ASSERT_EQ(a.Lote.RecordCount(), 1);
    a.Lote.First();
    {
        TAninhado h(a.Lote, "QHistoricoBoletoLote");
        ASSERT_EQ(h.ds.RecordCount(), 1);
        EXPECT_EQ(Inteiro(h.ds, "FK_BOLETOS"), 1);
        // This is the boleto's status and not the layout's occurrence number, where 03 maps to 2.
        EXPECT_EQ(Inteiro(h.ds, "FK_STATUSBOLETO"), 4);
        EXPECT_EQ(Data(h.ds, "DATA"), D(10, 3, 2026));
    }
    ASSERT_EQ(a.Historico.RecordCount(), 3);
    // Expected rows in the order of the file's lines. The last one takes its own line's date,
    // 15/03, which shows that the dates are not shared across the batch.
    const struct {
        int parcela, status;
        TDateTime data;
    } historicos[] = {{1002, 6, D(10, 3, 2026)}, {2002, 6, D(10, 3, 2026)}, {1003, 4, D(15, 3, 2026)}};
    // The instalments' history is the third name drawn in this run, so its keys start at 3000.
    int64_t chave = 3000;
    a.Historico.First();
    for (const auto& h : historicos) {
        EXPECT_EQ(a.Historico.FieldByName(u"PK"_s)->AsLargeInt(), chave++);
        EXPECT_EQ(Inteiro(a.Historico, "FK_PARCPAGARRECEBER"), h.parcela);
        EXPECT_EQ(Inteiro(a.Historico, "FK_STATUSPARCPAGARRECEBER"), h.status);
        EXPECT_EQ(Data(a.Historico, "DATA"), h.data);
        a.Historico.Next();
    }
    EXPECT_EQ(a.Baixa.RecordCount(), 0);
    EXPECT_EQ(a.Movimento.RecordCount(), 0);

    // The same boletos with the protest line alone. A fresh TAlvos starts the generators again, so
    // the first run's draws do not mix with these.
    const TResultadoRetornoCNAB so = Processa(
        LayoutCurto(), boletos, ArquivoCurto({{.Numero = "2", .Documento = "B", .Ocorrencia = "19"}}));
    TAlvos p(boletos);
    p.Lanca(so, Contexto());
    EXPECT_EQ(p.Geradores.Leituras, Leituras({{"G_LoteBoletos", 1}, {"G_HistoricoParcPagarReceber", 2}}));
    ASSERT_EQ(p.Lote.RecordCount(), 1);
    p.Lote.First();
    TAninhado h(p.Lote, "QHistoricoBoletoLote");
    // The batch row is still written, with no boleto history inside it.
    EXPECT_EQ(h.ds.RecordCount(), 0);
}

// A confirmation writes the bank's number into the boleto that had none, and nothing else.
TEST(LancamentosRetornoCNAB, ConfirmacaoSoGravaONumero) {
    // The first boleto has no bank number yet, and the second one's 123 differs from the 01239 on
    // its line. Hence LayoutCurto(true), which pairs them by document.
    const std::vector<TBoletoRetorno> boletos = {Boleto(1, u""_s, u"A"_s, Currency(50), 1),
                                                 Boleto(2, u"123"_s, u"B"_s, Currency(50))};
    const TResultadoRetornoCNAB r =
        Processa(LayoutCurto(true), boletos,
                 ArquivoCurto({{.Numero = "00042", .Documento = "A", .Ocorrencia = "02"},
                               {.Numero = "01239", .Documento = "B", .Ocorrencia = "02"}}));
    TAlvos a(boletos);
    a.Lanca(r, Contexto());
    a.Boletos.First();
    // The number is stored without the leading zeros of the file's 00042.
    EXPECT_EQ(Texto(a.Boletos, "NOSSONUMERO"), u"42"_s);
    EXPECT_TRUE(Nulo(a.Boletos, "DATARECEBIMENTO"));
    EXPECT_TRUE(Nulo(a.Boletos, "VALORNOMINAL"));
    a.Boletos.Next();
    // A number already on record stays: the line's 01239 does not replace it.
    EXPECT_EQ(Texto(a.Boletos, "NOSSONUMERO"), u"123"_s);
    EXPECT_EQ(a.Baixa.RecordCount(), 0);
    EXPECT_EQ(a.Movimento.RecordCount(), 0);
    EXPECT_EQ(a.Historico.RecordCount(), 0);
}

// Money no instalment could take (the boleto's only instalment settled elsewhere): a credit of its
// own, named, dated as the line; no settlement, so no fee debit either.
TEST(LancamentosRetornoCNAB, ValorNaoAplicadoTemCreditoProprio) {
    TBoletoRetorno b = Boleto(2, u"2"_s, u"B"_s, Currency(50));
    // An instalment in this state takes no payment, so the whole 50 is left unapplied.
    b.Parcelas[0].Status = 8;
    const std::vector<TBoletoRetorno> boletos = {b};
    const TResultadoRetornoCNAB r =
        Processa(LayoutCurto(), boletos,
                 ArquivoCurto({{.Numero = "2", .Documento = "B", .Pago = 5000, .Tarifa = 150}}));
    TAlvos a(boletos);
    a.Lanca(r, Contexto());
    EXPECT_EQ(a.Baixa.RecordCount(), 0);
    // One movement, although the line has a fee and the context a fee history: the debit
    // accompanies a settlement, and there is none.
    ASSERT_EQ(a.Movimento.RecordCount(), 1);
    a.Movimento.First();
    EXPECT_EQ(Texto(a.Movimento, "DEBITOCREDITO"), u"C"_s);
    // The boleto's bank number, so that the credit can be traced back to it.
    EXPECT_EQ(Texto(a.Movimento, "DOCUMENTO"), u"2"_s);
    EXPECT_EQ(Texto(a.Movimento, "DESCRICAOHISTORICO"),
              u"Retorno de Boletos: valor não aplicado do boleto 2 / documento B (linha 2)"_s);
    EXPECT_EQ(Valor(a.Movimento, "VALOR"), Currency(50));
    EXPECT_EQ(Data(a.Movimento, "DATAEMISSAO"), D(10, 3, 2026));
    EXPECT_EQ(Data(a.Movimento, "DATACOMPENSACAO"), D(11, 3, 2026));
    // There is no settlement row to point to.
    EXPECT_TRUE(Nulo(a.Movimento, "FK_BAIXAPAGARRECEBER"));
    // The context's statement line, 77, is not attached to this credit.
    EXPECT_TRUE(Nulo(a.Movimento, "IDLCTOBANCO"));
    // the boleto still records what the bank received
    a.Boletos.First();
    EXPECT_EQ(Valor(a.Boletos, "VALORNOMINAL"), Currency(50));
    EXPECT_EQ(Valor(a.Boletos, "VALORDESPESACOBRANCA"), Reais("1.50"));
}

// A file that names no open boleto books nothing and draws no key, whatever fees it carries.
TEST(LancamentosRetornoCNAB, ArquivoSemBoletoNaoLancaNada) {
    // The two ways of naming no open boleto: number 3 is not in the list at all, and boleto 2 is
    // there but with status 4.
    const std::vector<TBoletoRetorno> boletos = {Boleto(1, u"1"_s, u"A"_s, Currency(50)),
                                                 Boleto(2, u"2"_s, u"B"_s, Currency(50), 4)};
    const TResultadoRetornoCNAB r =
        Processa(LayoutCurto(), boletos,
                 ArquivoCurto({{.Numero = "3", .Documento = "C", .Pago = 5000, .Tarifa = 150},
                               {.Numero = "2", .Documento = "B", .Pago = 5000, .Tarifa = 150}}));
    TAlvos a(boletos);
    a.Lanca(r, Contexto());
    // Not even the batch key is drawn, so such a file uses up no numbers.
    EXPECT_TRUE(a.Geradores.Leituras.empty());
    // Boletos is left out of the loop because the constructor has already put rows in it.
    for (TClientDataSet* ds : {&a.Lote, &a.Baixa, &a.Historico, &a.Movimento})
        EXPECT_EQ(ds->RecordCount(), 0);
}

} // namespace teste_lancamentos_retorno_cnab
