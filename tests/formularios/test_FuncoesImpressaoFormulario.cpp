// The printed-form engine over rows held in memory: formats, column lists, the tree of tables,
// filters, item placement over sheets, footers, sheet numbers, sequences, and both outputs.
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"
#include "reports/FuncoesImpressaoFormulario.h"
#include "reports/LibRaveFormGrafico.h"
#include "tests/support/AplicacaoTeste.h"
#include "tests/support/ComandosPdf.h"
#include "tests/support/PosicoesPdf.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_funcoes_impressao_formulario {

using namespace Qt::StringLiterals;

namespace {

// Builds one column definition. Only the members a type uses need a value: an ftString column
// passes its Size, while TOTAL passes Size 0 with Precision 18 and Scale 2.
TFieldDef Def(const char* nome, TFieldType tipo, int tamanho = 0, int precisao = 0, int escala = 0) {
    TFieldDef d;
    d.Name = QString::fromLatin1(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Precision = precisao;
    d.Scale = escala;
    return d;
}

// A result table: its columns and its rows as texts (empty = NULL).
std::shared_ptr<TClientDataSet> Tabela(std::vector<TFieldDef> defs, const std::vector<QStringList>& linhas) {
    auto ds = std::make_shared<TClientDataSet>();
    ds->FieldDefs() = std::move(defs);
    ds->CreateDataSet();
    // Cells are matched to columns by position, so a row must not hold more texts than there are
    // definitions. A shorter row leaves its last columns NULL.
    for (const QStringList& l : linhas) {
        ds->Append();
        for (int i = 0; i < l.size(); ++i) {
            // Skipping the cell leaves the field of the appended row without a value. That NULL is
            // what the tests of the missing date and of the empty customer key rely on.
            if (l[i].isEmpty()) continue;
            TField* f = ds->Fields(i);
            // Date columns take a QDate parsed from dd/MM/yyyy, so the tables do not depend on the
            // date format of the machine. Other types are converted from text by the field itself,
            // with a point as the decimal separator, as in 1500.75.
            if (IsDateType(f->DataType()))
                f->SetValue(QDate::fromString(l[i], u"dd/MM/yyyy"_s));
            else
                f->SetAsString(l[i]);
        }
        ds->Post();
    }
    // Merges the appended rows into the base data, so the table looks like a freshly fetched
    // result and not like a set of pending inserts.
    ds->MergeChangeLog();
    return ds;
}

// Builds a field bound to a table column. In these tests tipo 1 prints text, 2 a number and 3 a
// date; for numbers the printed width comes from Inteiros and Decimais, which callers set
// afterwards.
TCampoFormulario Campo(double linha, double coluna, int tabela, const QString& nome, int tipo = 1,
                       int tamanho = 0) {
    TCampoFormulario c;
    c.Linha = linha;
    c.Coluna = coluna;
    c.PkTabela = tabela;
    c.NomeCampo = nome;
    c.FkTipoCampo = tipo;
    c.Tamanho = tamanho;
    return c;
}

// Builds a literal text. PkTabela keeps its default, so the text adds no column to a select, as
// the SQL checked in TextoDoPaiChegaAoFilhoComoLiteralComAspasDobradas shows.
TCampoFormulario Fixo(double linha, double coluna, const QString& texto) {
    TCampoFormulario c;
    c.Linha = linha;
    c.Coluna = coluna;
    c.TextoFixo = texto;
    return c;
}

TLoopFormulario Loop(int pk, int tipo, std::vector<TCampoFormulario> campos, double inicial = 0,
                     double final = 0) {
    // Indexed directly by tipo without a check, so tipo must lie between 0 and 3.
    static const char* nomes[] = {"", "Sem Loop", "Produtos", "Servicos"};
    TLoopFormulario l;
    l.Pk = pk;
    l.FkTipoLoop = tipo;
    l.TipoLoop = QString::fromLatin1(nomes[tipo]);
    l.LinhaInicial = inicial;
    l.LinhaFinal = final;
    l.Campos = std::move(campos);
    return l;
}

// Purpose 0 (stored 1): the order (root 500) with its customer (501), and its items (root 550).
constexpr int kPedido = 500;
constexpr int kCliente = 501;
constexpr int kItens = 550;

// Each call returns a new source, since the module takes ownership of the one it receives. Results
// are keyed by the table name found in the From of the select, and the Where picks the rows: key 7
// gives order 1234, key 8 gives order 99.
std::unique_ptr<TFonteFormulariosMemoria> FontePedidos() {
    auto f = std::make_unique<TFonteFormulariosMemoria>();
    // In each select <Campos> gives way to the list of columns the layout needs. :PkFormularioPai
    // is the key of the document, while :FKCLIENTE is read from the current row of the parent
    // table, which is why the order's select must expose that alias.
    f->Tabelas = {
        {kPedido, 1, u"Pedido"_s, 0,
         u"Select P.PK as PKPEDIDO, P.FK_CLIENTE as FKCLIENTE, <Campos> From PEDIDOS P Where P.PK = :PkFormularioPai"_s,
         false, 0},
        {kCliente, 2, u"Cliente"_s, kPedido,
         u"Select C.NOME as NOMECLIENTE, <Campos> From CLIENTES C Where C.PK = :FKCLIENTE"_s, false, 0},
        {kItens, 3, u"Itens"_s, 0,
         u"Select I.FK_PEDIDO as FKPEDIDO, <Campos> From ITENS I Where I.FK_PEDIDO = :PkFormularioPai"_s,
         true, 0},
    };
    // The rows carry both the alias and the plain column (PKPEDIDO and PK), because child tables
    // refer to the alias and the Where refers to the column. Order 8 has no customer, which gives
    // the tests a NULL parent key.
    f->Resultados.insert(
        u"PEDIDOS"_s, Tabela({Def("PKPEDIDO", ftInteger), Def("FKCLIENTE", ftInteger), Def("PK", ftInteger),
                              Def("NUMERO", ftInteger), Def("TOTAL", ftBCD, 0, 18, 2), Def("DATA", ftDate)},
                             {{u"7"_s, u"3"_s, u"7"_s, u"1234"_s, u"1500.75"_s, u"05/03/2026"_s},
                              {u"8"_s, u""_s, u"8"_s, u"99"_s, u"0"_s, u"06/03/2026"_s}}));
    f->Resultados.insert(u"CLIENTES"_s, Tabela({Def("NOMECLIENTE", ftString, 40), Def("PK", ftInteger),
                                                Def("NOME", ftString, 40)},
                                               {{u"D'Ávila Ltda"_s, u"3"_s, u"D'Ávila Ltda"_s}}));
    // All four items belong to order 7. With three item lines per sheet, as in LayoutPedido, the
    // fourth one forces a second sheet.
    f->Resultados.insert(u"ITENS"_s, Tabela({Def("FKPEDIDO", ftInteger), Def("DESCRICAO", ftString, 30),
                                             Def("QTDE", ftInteger)},
                                            {{u"7"_s, u"PARAFUSO"_s, u"10"_s},
                                             {u"7"_s, u"PORCA"_s, u"20"_s},
                                             {u"7"_s, u"ARRUELA"_s, u"30"_s},
                                             {u"7"_s, u"REBITE"_s, u"40"_s}}));
    return f;
}

TLayoutFormulario LayoutPedido() {
    TLayoutFormulario l;
    l.Pk = 1;
    l.FkFinalidadeFormulario = 1;
    l.TamanhoFormulario = 20;
    l.LinhaFolha = 19;
    l.ColunaFolha = 60;
    // The width is 5 integer digits, the comma and 2 decimals, 8 characters in all: 1500.75 prints
    // as " 1500,75", and the asterisks of an unfinished document fill the same 8.
    TCampoFormulario total = Campo(18, 30, kPedido, u"P.TOTAL"_s, 2);
    total.Inteiros = 5;
    total.Decimais = 2;
    // Marks the field as a footer: its value appears on the last sheet only, and earlier sheets
    // show asterisks in its place.
    total.CampoRodape = true;
    TCampoFormulario numero = Campo(1, 10, kPedido, u"P.NUMERO"_s, 2);
    numero.Inteiros = 6;
    l.Loops = {Loop(10, 1, {numero, total, Fixo(1, 1, u"Pedido:"_s)}),
               Loop(11, 2, {Campo(1, 2, kItens, u"I.DESCRICAO"_s, 1, 10)}, 5, 7)};
    return l;
}

// The part of a buffer entry the tests compare. The defaulted equality compares lines and columns
// exactly, so expected positions must be values a double holds exactly.
struct TSaida {
    int Folha;
    double Linha;
    double Coluna;
    QString Texto;
    bool operator==(const TSaida&) const = default;
};

// Reads the final buffer in reading order: sheet, line, column. The engine may store entries in
// another order, and sorting lets a test compare whole documents and use back() as the last entry
// of the last sheet.
std::vector<TSaida> Definitivo(const TDMImpressaoFormularios& dm) {
    std::vector<TSaida> r;
    for (const TEntradaFormulario& e : dm.BufferDefinitivo)
        r.push_back({e.NumeroFormulario, e.Linha, e.Coluna, e.Expressao});
    // The stable sort keeps the buffer's own order for entries at the same position, so the result
    // does not vary between runs.
    std::stable_sort(r.begin(), r.end(), [](const TSaida& a, const TSaida& b) {
        return std::tie(a.Folha, a.Linha, a.Coluna) < std::tie(b.Folha, b.Linha, b.Coluna);
    });
    return r;
}

// Used only in failure messages, where the whole document is needed to see why a position differs.
std::string Mostra(const std::vector<TSaida>& v) {
    std::string s;
    for (const TSaida& l : v)
        s += std::to_string(l.Folha) + " " + std::to_string(l.Linha) + " " + std::to_string(l.Coluna) + " [" +
             l.Texto.toStdString() + "]\n";
    return s;
}

// Base of the tests that build documents. It answers every dialog by code, so a message of the
// engine is recorded in mensagens and does not wait for a user.
class MotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The responder captures this, so it must be removed in TearDown before the fixture is
        // destroyed.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& d) -> std::optional<int> {
            mensagens << d.Texto;
            return 1;
        });
    }
    void TearDown() override { DefineRespondedorDialogo({}); }

    // Builds the document of the key on the layout; the module stays for inspection.
    std::unique_ptr<TDMImpressaoFormularios>
    Monta(TLayoutFormulario layout, int chave,
          std::unique_ptr<TFonteFormulariosMemoria> fonte = FontePedidos(),
          TFonteFormulariosMemoria** guarda = nullptr) {
        // The layout joins the source here, before ownership moves to the module; after the move
        // the test can reach the source only through guarda.
        fonte->Layouts.push_back(layout);
        // The raw pointer stays valid only as long as the returned module, which owns the source.
        if (guarda) *guarda = fonte.get();
        auto dm = std::make_unique<TDMImpressaoFormularios>(nullptr, std::move(fonte));
        dm->PkConfiguracao = layout.Pk;
        // EXPECT is used because an ASSERT cannot return from a function that yields a value.
        // Tests in which either step must fail therefore create the module themselves.
        EXPECT_TRUE(dm->AbreConfiguracao(layout.Pk));
        EXPECT_TRUE(dm->MontaBuffer(chave));
        return dm;
    }
    QStringList mensagens;
};

// ---------------------------------------------------------------------------------------------
// Formats

TEST(FormatoCampo, NumerosPelasLargurasDoCampo) {
    struct Caso {
        const char* nome;
        int inteiros, decimais;
        bool milhar, zeros, suprime;
        long double valor;
        const char* texto;
        int largura;
    };
    // The width is the integer digits, plus one mark per full group of three to the left of the
    // first group, plus the comma and decimals. Nine digits give 9 + 2 + 3 = 14, ten without
    // decimals give 10 + 3 = 13, and three give no mark. With 0/0 the width is fixed at 10, or 13
    // with marks. A value that does not fit fills its width with # and is not cut.
    const Caso casos[] = {
        {"0/0: dez posições, zeros finais tirados", 0, 0, false, false, false, 12.5L, "      12,5", 10},
        {"0/0 inteiro: a vírgula também sai", 0, 0, false, false, false, 3, "         3", 10},
        {"0/0 com marcas: treze posições", 0, 0, true, false, false, 1234.5L, "      1.234,5", 13},
        {"0/0 sem marcas com quatro dígitos: não cabe", 0, 0, false, false, false, 1234.5L, "##########", 10},
        {"nove inteiros com marcas e decimais: 11 + 3", 9, 2, true, false, false, 123456789.12L,
         "123.456.789,12", 14},
        {"dez inteiros com marcas: 13", 10, 0, true, false, false, 1234567890, "1.234.567.890", 13},
        {"três inteiros com marcas: nenhuma marca", 3, 0, true, false, false, 123, "123", 3},
        {"zeros à esquerda", 5, 2, false, true, false, 12.3L, "00012,30", 8},
        {"valor zero suprimido", 5, 2, false, false, true, 0, "", 0},
        {"valor zero sem suprimir", 5, 2, false, false, false, 0, "    0,00", 8},
    };
    for (const Caso& c : casos) {
        // A new field per case, so no flag carries over from the case before.
        TCampoFormulario f;
        f.Inteiros = c.inteiros;
        f.Decimais = c.decimais;
        f.SeparadorMilhar = c.milhar;
        f.ZerosAEsquerda = c.zeros;
        f.SuprimeValorZero = c.suprime;
        const TValorFormatado r = FormataNumeroCampo(c.valor, f);
        EXPECT_EQ(r.Texto, QString::fromUtf8(c.texto)) << c.nome;
        // The width is checked apart from the text because a suppressed zero must take no space at
        // all: empty text and width 0, not eight blanks.
        EXPECT_EQ(r.Largura, c.largura) << c.nome;
    }
}

TEST(FormatoCampo, NomeDaColunaDepoisDoUltimoBrancoOuDoPrimeiroPonto) {
    // The outer blanks are removed first; otherwise the last blank would be the trailing one and
    // the name would come out empty.
    EXPECT_EQ(NomeColunaCampo(u" F.NOME as NOMEFORNECEDOR "_s), u"NOMEFORNECEDOR"_s);
    EXPECT_EQ(NomeColunaCampo(u"O.CODIGO"_s), u"CODIGO"_s);
    EXPECT_EQ(NomeColunaCampo(u"VALOR"_s), u"VALOR"_s);
    // Only the part before the first point is dropped, so a name with two points keeps the second.
    EXPECT_EQ(NomeColunaCampo(u"A.B.C"_s), u"B.C"_s);
}

TEST(FormatoCampo, ListaDeColunasSemCalculadosECurrentDateQuandoVazia) {
    TTabelaDisponivel t{kPedido, 1, u"Pedido"_s, 0, QString(), false, 0};
    TLoopFormulario l = Loop(1, 1,
                             {Campo(1, 1, kPedido, u"P.NUMERO"_s), Campo(2, 1, kPedido, u"calc_Total"_s),
                              Campo(3, 1, kCliente, u"C.NOME"_s), Campo(4, 1, kPedido, u"P.DATA"_s)});
    // Three rules meet here: calc_Total is left out because its prefix marks a value that is not
    // in the database, C.NOME belongs to another table, and the rest keep the layout's order,
    // joined by commas without blanks.
    EXPECT_EQ(ListaColunasTabela(t, l), u"P.NUMERO,P.DATA"_s);
    // No field points at table 999. An empty list would leave a comma before From in the select,
    // so Current_Date stands in to keep the SQL valid.
    t.Pk = 999;
    EXPECT_EQ(ListaColunasTabela(t, l), u"Current_Date"_s);

    // The last value, 4, ties this table to fields by FkFinalidadeCamposMD and not by PkTabela,
    // which stays unset in the field below.
    TTabelaDisponivel md{900, 1, u"Campos MD"_s, 0, QString(), false, 4};
    TCampoFormulario c;
    c.FkFinalidadeCamposMD = 4;
    c.FkCamposMD = 12;
    c.FkTipoCampoMD = 1;
    c.TamanhoCaracterMD = 30;
    c.NomeTabelaMD = u"ENTIDADESMD"_s;
    c.NomeTabelaPaiMD = u"E"_s;
    c.NomeFkPaiMD = u"FK_ENTIDADES"_s;
    c.NomeCampoMD = u"CAMPO12"_s;
    TLoopFormulario lm = Loop(1, 1, {c});
    // Such a field becomes a correlated subselect: type 1 reads the column Caracter cast to the 30
    // characters of TamanhoCaracterMD, the Where joins the row to its parent, and the alias
    // CAMPO12 lets the value be found by name in the result.
    EXPECT_EQ(ListaColunasTabela(md, lm),
              u"(Select Cast(MD.Caracter as VarChar(30)) From ENTIDADESMD MD where MD.FK_CamposMD = 12 and "
              u"E.Pk = MD.FK_ENTIDADES) as CAMPO12"_s);
}

TEST(Reposicionamento, TopoPorDoisEMeioDeixaALinha999) {
    std::vector<std::pair<double, double>> campos{{10.0, 5.0}, {999.0, 5.0}, {20.0, 50.0}};
    TReposicionamento r;
    r.Quantidade = 2.5;
    // The range reaches past 999 on purpose: 10 becomes 12.5, yet 999 stays, because that number
    // means "the last line of the wrapped text" and would lose its meaning if moved.
    r.LinhaAte = 999.9;
    r.ColunaAte = 40;
    ReposicionaCampos(campos, r);
    EXPECT_DOUBLE_EQ(campos[0].first, 12.5);
    EXPECT_DOUBLE_EQ(campos[1].first, 999.0);
    EXPECT_DOUBLE_EQ(campos[2].first, 20.0); // column outside the range
    r.Linhas = false;
    r.Quantidade = -3;
    r.ColunaAte = 999;
    ReposicionaCampos(campos, r);
    EXPECT_DOUBLE_EQ(campos[1].second, 2.0);
    EXPECT_DOUBLE_EQ(campos[2].second, 47.0);
}

TEST(Reposicionamento, PositivoAndaDoUltimoSemMoverDuasVezes) {
    // Lines 1 and 2 moved by +1 into a range ending at 2: each moves once.
    std::vector<std::pair<double, double>> campos{{1, 0}, {2, 0}};
    // Working upwards from the first line, 1 would become 2, match the range again and end at 3
    // along with the other. Taking the last first, 2 goes to 3 and then 1 goes to 2.
    TReposicionamento r;
    r.Quantidade = 1;
    r.LinhaAte = 2;
    ReposicionaCampos(campos, r);
    EXPECT_DOUBLE_EQ(campos[0].first, 2);
    EXPECT_DOUBLE_EQ(campos[1].first, 3);
}

TEST(Compactacao, DezVaiADezesseisEVoltaANove) {
    // Each entry is column, size and whether it is already compacted. The second has size 0 to
    // show that an unset size stays unset.
    std::vector<TCampoCompactacao> campos{{10, 20, false}, {4, 0, false}};
    // The results fit a ratio of 10 to 6 with the fraction dropped: column 10 gives 16.67, kept as
    // 16, and size 20 gives 33.33, kept as 33. The last argument decides whether sizes change
    // along with columns.
    CompactaCampos(campos, true, true);
    EXPECT_EQ(campos[0].Coluna, 16);
    EXPECT_EQ(campos[0].Tamanho, 33);
    EXPECT_TRUE(campos[0].Compactado);
    EXPECT_EQ(campos[1].Tamanho, 0);
    // only fields not yet compacted
    CompactaCampos(campos, true, true);
    EXPECT_EQ(campos[0].Coluna, 16);
    // Going back does not restore the start: 16 × 6 / 10 = 9.6 is kept as 9, not 10. Size stays at
    // 33 because this call leaves sizes alone.
    CompactaCampos(campos, false, false);
    EXPECT_EQ(campos[0].Coluna, 9);
    EXPECT_EQ(campos[0].Tamanho, 33);
    EXPECT_FALSE(campos[0].Compactado);
}

TEST(Raizes, TabelaDasFinalidades) {
    // The root depends on both arguments: purpose 13 has root 1300 for 1 and 0 for 2, while
    // purpose 11 shares root 350 between 2 and 3.
    EXPECT_EQ(TDMImpressaoFormularios::RaizFinalidade(13, 1), 1300);
    EXPECT_EQ(TDMImpressaoFormularios::RaizFinalidade(13, 2), 0);
    EXPECT_EQ(TDMImpressaoFormularios::RaizFinalidade(11, 2), 350);
    EXPECT_EQ(TDMImpressaoFormularios::RaizFinalidade(11, 3), 350);
    EXPECT_EQ(TDMImpressaoFormularios::RaizFinalidade(3, 3), 85);
    EXPECT_EQ(TDMImpressaoFormularios::RaizFinalidade(12, 1), 1100);
}

// ---------------------------------------------------------------------------------------------
// Building documents

TEST_F(MotorTest, ItemQueTransbordaVaiParaAFolhaSeguinteComAsteriscosERodape) {
    auto dm = Monta(LayoutPedido(), 7);
    const std::vector<TSaida> esperado = {
        {1, 1, 1, u"Pedido:"_s},      {1, 1, 10, u"  1234"_s},    {1, 5, 2, u"PARAFUSO"_s},
        {1, 6, 2, u"PORCA"_s},        {1, 7, 2, u"ARRUELA"_s},    {1, 18, 30, u"********"_s},
        {1, 19, 60, u"Folha: 1/2"_s}, {2, 1, 1, u"Pedido:"_s},    {2, 1, 10, u"  1234"_s},
        {2, 5, 2, u"REBITE"_s},       {2, 18, 30, u" 1500,75"_s}, {2, 19, 60, u"Folha: 2/2"_s},
    };
    EXPECT_EQ(Definitivo(*dm), esperado) << Mostra(Definitivo(*dm));
}

// A date the row lacks prints the blank mask of its width, as the empty date does; a date the
// row has prints with two or four year digits.
TEST_F(MotorTest, DataNulaImprimeAMascaraEmBranco) {
    TLayoutFormulario l = LayoutPedido();
    TCampoFormulario data4 = Campo(2, 1, kPedido, u"P.DATA"_s, 3);
    data4.Ano4Digitos = true;
    TCampoFormulario data2 = Campo(2, 20, kPedido, u"P.DATA"_s, 3);
    // Replacing the loops leaves only the two dates, so the expected document has no items, footer
    // or sheet number.
    l.Loops = {Loop(10, 1, {data4, data2})};
    struct Caso {
        const char16_t* data;
        QString quatro, dois;
    };
    // The blank mask keeps the width of a real date, 10 characters with four year digits and 8
    // with two, so the form's columns stay aligned.
    const Caso casos[] = {{u"", u"  /  /    "_s, u"  /  /  "_s}, {u"05/03/2026", u"05/03/2026"_s, u"05/03/26"_s}};
    for (const Caso& c : casos) {
        auto fonte = FontePedidos();
        // Inserting under a key that is already present replaces the table from FontePedidos. An
        // empty date text becomes NULL in Tabela.
        fonte->Resultados.insert(
            u"PEDIDOS"_s, Tabela({Def("PKPEDIDO", ftInteger), Def("FKCLIENTE", ftInteger), Def("PK", ftInteger),
                                  Def("NUMERO", ftInteger), Def("TOTAL", ftBCD, 0, 18, 2), Def("DATA", ftDate)},
                                 {{u"7"_s, u"3"_s, u"7"_s, u"1234"_s, u"1500.75"_s, QString::fromUtf16(c.data)}}));
        auto dm = Monta(l, 7, std::move(fonte));
        const std::vector<TSaida> esperado = {{1, 2, 1, c.quatro}, {1, 2, 20, c.dois}};
        EXPECT_EQ(Definitivo(*dm), esperado) << Mostra(Definitivo(*dm));
    }
}

TEST_F(MotorTest, UmaFolhaNaoNumeraERodapeSaiInteiro) {
    TLayoutFormulario l = LayoutPedido();
    l.Loops[1].LinhaFinal = 10;
    auto dm = Monta(l, 7);
    const auto linhas = Definitivo(*dm);
    EXPECT_TRUE(std::none_of(linhas.begin(), linhas.end(),
                             [](const TSaida& x) { return x.Texto.startsWith(u"Folha"_s); }));
    // With a single sheet the first is also the last, so the footer prints its value at once and
    // no asterisks.
    EXPECT_TRUE(std::count(linhas.begin(), linhas.end(), TSaida{1, 18, 30, u" 1500,75"_s}) == 1);
    EXPECT_EQ(linhas.back().Folha, 1);
}

TEST_F(MotorTest, LoopVariavelNuncaAcrescentaFolhaERodapeSegueOUltimoItem) {
    TLayoutFormulario l = LayoutPedido();
    l.LoopVariavel = true;
    l.Loops[0].Campos[1].Linha = 2; // footer two lines below the last item
    auto dm = Monta(l, 7);
    const auto linhas = Definitivo(*dm);
    EXPECT_EQ(linhas.back().Folha, 1);
    // items on lines 5 to 8, the footer at 8 + 2
    EXPECT_TRUE(std::count(linhas.begin(), linhas.end(), TSaida{1, 8, 2, u"REBITE"_s}) == 1)
        << Mostra(linhas);
    EXPECT_TRUE(std::count(linhas.begin(), linhas.end(), TSaida{1, 10, 30, u" 1500,75"_s}) == 1)
        << Mostra(linhas);
}

TEST_F(MotorTest, Linha999FicaNaUltimaLinhaDoTextoQuebrado) {
    TLayoutFormulario l = LayoutPedido();
    // Room for every wrapped line, so no sheet change mixes with the behaviour under test.
    l.Loops[1].LinhaFinal = 15;
    // With size 5 and wrapping on, "AAA BBB" breaks at the blank into two lines, while "CCC" takes
    // one.
    TCampoFormulario desc = Campo(1, 2, kItens, u"I.DESCRICAO"_s, 1, 5);
    desc.QuebraLinha = true;
    TCampoFormulario qtde = Campo(999, 20, kItens, u"I.QTDE"_s, 2);
    qtde.Inteiros = 3;
    l.Loops[1].Campos = {desc, qtde};
    auto fonte = FontePedidos();
    fonte->Resultados[u"ITENS"_s] =
        Tabela({Def("FKPEDIDO", ftInteger), Def("DESCRICAO", ftString, 30), Def("QTDE", ftInteger)},
               {{u"7"_s, u"AAA BBB"_s, u"10"_s}, {u"7"_s, u"CCC"_s, u"20"_s}});
    auto dm = Monta(l, 7, std::move(fonte));
    const auto linhas = Definitivo(*dm);
    const std::vector<TSaida> itens = {{1, 5, 2, u"AAA"_s},
                                       {1, 6, 2, u"BBB"_s},
                                       {1, 6, 20, u" 10"_s},
                                       {1, 7, 2, u"CCC"_s},
                                       {1, 7, 20, u" 20"_s}};
    for (const TSaida& i : itens)
        EXPECT_EQ(std::count(linhas.begin(), linhas.end(), i), 1) << i.Texto.toStdString() << "\n"
                                                                  << Mostra(linhas);
}

TEST_F(MotorTest, FiltroSoDescartaQuemDaFalse) {
    TLayoutFormulario l = LayoutPedido();
    l.Loops[1].LinhaFinal = 15;
    // The first filter gives False for PARAFUSO, whose quantity is 10. The second yields a text
    // and not a logical value, and such a result must keep the row; otherwise the list would be
    // empty.
    l.Loops[1].Filtros = {{kItens, u"QTDE > 15"_s}, {kItens, u"\"x\""_s}};
    auto dm = Monta(l, 7);
    QStringList itens;
    // Column 2 belongs to the items alone in this layout: the other entries stand at columns 1,
    // 10, 30 and 60.
    for (const TEntradaFormulario& e : dm->BufferDefinitivo)
        if (e.Coluna == 2) itens << e.Expressao;
    EXPECT_EQ(itens, (QStringList{u"PORCA"_s, u"ARRUELA"_s, u"REBITE"_s}));
}

TEST_F(MotorTest, OcorrenciaEscolheALinhaEFilhosSeguemProcessados) {
    TLayoutFormulario l = LayoutPedido();
    TCampoFormulario segundo = Campo(3, 1, kItens, u"I.DESCRICAO"_s);
    // Occurrences count from 1, so this prints the second item, PORCA, and none of the other rows.
    segundo.Ocorrencia = 2;
    // a non-loop table: the items table as a plain child of the order
    auto fonte = FontePedidos();
    // Outside a loop the table is read as part of the order's tree, so it needs a parent and a
    // parameter that the order's row supplies, here :PKPEDIDO.
    fonte->Tabelas[2].Loop = false;
    fonte->Tabelas[2].FkTabelaPai = kPedido;
    fonte->Tabelas[2].SelectBasico =
        u"Select I.FK_PEDIDO as FKPEDIDO, <Campos> From ITENS I Where I.FK_PEDIDO = :PKPEDIDO"_s;
    l.Loops = {Loop(10, 1, {segundo, Campo(4, 1, kCliente, u"C.NOME"_s)})};
    auto dm = Monta(l, 7, std::move(fonte));
    const auto linhas = Definitivo(*dm);
    // The customer still prints, so choosing one row of a table does not stop the processing of
    // the other tables of the tree.
    const std::vector<TSaida> esperado = {{1, 3, 1, u"PORCA"_s}, {1, 4, 1, u"D'Ávila Ltda"_s}};
    EXPECT_EQ(linhas, esperado) << Mostra(linhas);
}

TEST_F(MotorTest, TextoDoPaiChegaAoFilhoComoLiteralComAspasDobradas) {
    auto fonte = FontePedidos();
    // A third level: this select takes its parameter from the customer's row, which itself depends
    // on the order's row. The tables must be read from parent to child for the value to exist.
    fonte->Tabelas.push_back({600, 4, u"Pelo nome"_s, kCliente,
                              u"Select N.PK as PKNOME, <Campos> From NOMES N Where N.NOME = :NOMECLIENTE"_s,
                              false, 0});
    fonte->Resultados.insert(u"NOMES"_s, Tabela({Def("PKNOME", ftInteger), Def("NOME", ftString, 40)},
                                                {{u"1"_s, u"D'Ávila Ltda"_s}}));
    TLayoutFormulario l = LayoutPedido();
    l.Loops[0].Campos.push_back(Campo(5, 1, 600, u"N.PKNOME"_s, 2));
    l.Loops[0].Campos.back().Inteiros = 2;
    // Gives access to Sqls, the selects the source received, after the module has taken ownership
    // of the source.
    TFonteFormulariosMemoria* f = nullptr;
    auto dm = Monta(l, 7, std::move(fonte), &f);
    // A text parameter goes into the SQL as a quoted literal. The quote inside D'Ávila must be
    // doubled, or the literal would end after the D.
    EXPECT_TRUE(
        f->Sqls.contains(u"Select N.PK as PKNOME, N.PKNOME From NOMES N Where N.NOME = 'D''Ávila Ltda'"_s))
        << f->Sqls.join(u"\n"_s).toStdString();
    // A numeric parameter goes in without quotes. The columns follow the order of the fields in
    // the layout, after those the basic select already names.
    EXPECT_TRUE(f->Sqls.contains(
        u"Select P.PK as PKPEDIDO, P.FK_CLIENTE as FKCLIENTE, P.NUMERO,P.TOTAL From PEDIDOS P Where P.PK = 7"_s))
        << f->Sqls.join(u"\n"_s).toStdString();
}

TEST_F(MotorTest, ChaveDoPaiVaziaPulaATabelaESeusFilhos) {
    TLayoutFormulario l = LayoutPedido();
    // Puts a customer field on the layout, so the missing select is due to the NULL key and not to
    // a table that nothing prints.
    l.Loops[0].Campos.push_back(Campo(4, 1, kCliente, u"C.NOME"_s));
    TFonteFormulariosMemoria* f = nullptr;
    // Order 8 has NULL in FKCLIENTE. No select on CLIENTES must be sent, since there is no value
    // to put in its Where.
    auto dm = Monta(l, 8, FontePedidos(), &f);
    for (const QString& s : f->Sqls)
        EXPECT_FALSE(s.contains(u"CLIENTES"_s)) << s.toStdString();
}

TEST_F(MotorTest, ParametroQueFaltaLevaONomeDaTabela) {
    auto fonte = FontePedidos();
    // No column of the order has this name, so the parameter cannot be resolved. The layout prints
    // no customer field, yet the error is expected: the select of the table is prepared all the
    // same.
    fonte->Tabelas[1].SelectBasico =
        u"Select C.NOME as NOMECLIENTE, <Campos> From CLIENTES C Where C.PK = :NAOEXISTE"_s;
    fonte->Layouts.push_back(LayoutPedido());
    // Created directly and not through Monta, which expects the build to succeed.
    TDMImpressaoFormularios dm(nullptr, std::move(fonte));
    ASSERT_TRUE(dm.AbreConfiguracao(1));
    try {
        dm.MontaBuffer(7);
        FAIL() << "sem erro";
    } catch (const Exception& e) {
        // Only the end is checked: the name and key of the table are added after the original
        // message, so whoever maintains the selects can tell which one failed.
        EXPECT_TRUE(e.Message().endsWith(u"\r\nTabela: Cliente Pk 501"_s)) << e.Message().toStdString();
    }
}

TEST_F(MotorTest, LayoutInexistenteAvisaENaoImprime) {
    TDMImpressaoFormularios dm(nullptr, FontePedidos());
    // No layout was added to the source, so key 42 is not found. The message reaches mensagens
    // through the responder set in SetUp.
    EXPECT_FALSE(dm.AbreConfiguracao(42));
    EXPECT_EQ(mensagens, QStringList{u"Configuração de Formulario não localizada."_s});
}

TEST_F(MotorTest, TabelasIndisponiveisPulamODocumento) {
    auto fonte = FontePedidos();
    // The layout itself still opens; it is the build that returns false, without an exception, so
    // a caller must test the result of MontaBuffer.
    fonte->TabelasIndisponiveis = true;
    fonte->Layouts.push_back(LayoutPedido());
    TDMImpressaoFormularios dm(nullptr, std::move(fonte));
    ASSERT_TRUE(dm.AbreConfiguracao(1));
    EXPECT_FALSE(dm.MontaBuffer(7));
}

TEST_F(MotorTest, SequenciaQueVoltaParaSiParaNoLayoutJaImpresso) {
    auto fonte = FontePedidos();
    TLayoutFormulario a = LayoutPedido();
    a.Loops[1].LinhaFinal = 15;
    // Layout 1 names 2 as its successor and layout 2 names 1, a circle that would never end unless
    // the engine remembers which layouts it has printed.
    a.FkConfiguracaoFormularios = 2;
    // Copied after LinhaFinal was changed, so both layouts fit on one sheet and each sheet number
    // stands for one layout.
    TLayoutFormulario b = a;
    b.Pk = 2;
    b.FkConfiguracaoFormularios = 1;
    fonte->Layouts.push_back(b);
    auto dm = [&] {
        fonte->Layouts.push_back(a);
        auto d = std::make_unique<TDMImpressaoFormularios>(nullptr, std::move(fonte));
        d->PkConfiguracao = 1;
        // Makes the build go on to the layout named in FkConfiguracaoFormularios once the first is
        // done.
        d->EmiteSequencia = true;
        EXPECT_TRUE(d->AbreConfiguracao(1));
        EXPECT_TRUE(d->MontaBuffer(7));
        return d;
    }();
    // The first item appears once per printed document, so counting it counts how often each
    // layout ran.
    int doA = 0, doB = 0;
    std::set<int> folhasB;
    for (const TEntradaFormulario& e : dm->BufferDefinitivo) {
        if (e.Expressao != u"PARAFUSO"_s) continue;
        (e.FkConfigFormularios == 1 ? doA : doB)++;
        if (e.FkConfigFormularios == 2) folhasB.insert(e.NumeroFormulario);
    }
    EXPECT_EQ(doA, 1);
    EXPECT_EQ(doB, 1);
    EXPECT_EQ(folhasB, std::set<int>{2}); // the next layout starts a new sheet
    EXPECT_EQ(dm->Layout.Pk, 1);          // the run's layout is open again
}

// ---------------------------------------------------------------------------------------------
// Outputs

class SaidaTest : public MotorTest {
protected:
    QTemporaryDir dir_;
    // These three members copy the static hooks when the fixture is constructed, which happens
    // before SetUp replaces them.
    decltype(TCvRelatorio::DialogoConfiguracao) dialogoOriginal_ = TCvRelatorio::DialogoConfiguracao;
    decltype(TCvRelatorio::CriaProgresso) progressoOriginal_ = TCvRelatorio::CriaProgresso;
    decltype(TCvRelatorio::MostraArquivo) mostraOriginal_ = TCvRelatorio::MostraArquivo;
    TCvAmbiente salvo_;

    void SetUp() override {
        // The override hides the base version, so it must be called for dialogs to be answered by
        // code.
        MotorTest::SetUp();
        // The whole environment is copied before its first change, and TearDown writes it back.
        salvo_ = *Ambiente;
        Ambiente->ImpressaoCancelada = false;
        CvPrinter()->DefineCamada(std::make_unique<TCapturaRaw>());
        CvPrinter()->TipoDocumento = 0;
        // Control codes would be mixed into the text output. Without them the file holds only the
        // printed characters, and a test can compare it byte by byte.
        for (QString* c : {&CvPrinter()->CodigoInicializa, &CvPrinter()->CodigoLigaCompactado,
                           &CvPrinter()->CodigoDesligaCompactado, &CvPrinter()->CodigoSeisLinhas,
                           &CvPrinter()->CodigoOitoLinhas, &CvPrinter()->CodigoLigaExpandido,
                           &CvPrinter()->CodigoDesligaExpandido, &CvPrinter()->CodigoLigaNegrito,
                           &CvPrinter()->CodigoDesligaNegrito})
            c->clear();
        // Stands in for the settings dialog: one copy to a file, no printer and no preview.
        // Returning true counts as confirming.
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
            c.SaidaImpressora = false;
            c.SaidaArquivo = true;
            c.Visualizar = false;
            c.Driver = 0;
            c.Copias = 1;
            return true;
        };
        TCvRelatorio::CriaProgresso = nullptr;
        TCvRelatorio::MostraArquivo = nullptr;
    }
    void TearDown() override {
        TCvRelatorio::DialogoConfiguracao = dialogoOriginal_;
        TCvRelatorio::CriaProgresso = progressoOriginal_;
        TCvRelatorio::MostraArquivo = mostraOriginal_;
        // The factories set by the tests capture local variables by reference, so the hook must
        // not outlive the test.
        CriaDMImpressaoFormularios = nullptr;
        CvPrinter()->DefineRenderizador(nullptr); // the pages' own renderer again
        *Ambiente = salvo_;
        MotorTest::TearDown();
    }
};

TEST_F(SaidaTest, TextoDeUmPedidoEmDuasFolhas) {
    TLayoutFormulario l = LayoutPedido();
    l.TamanhoFormulario = 8;
    l.LinhaFolha = 7;
    l.ColunaFolha = 20;
    l.Loops[0].Campos[1].Linha = 6;
    l.Loops[0].Campos[1].Coluna = 2;
    l.Loops[1].LinhaInicial = 3;
    l.Loops[1].LinhaFinal = 4;
    const QString arquivo = dir_.filePath(u"pedido.txt"_s);
    // ImprimeFormularios creates its module through this hook, which is the test's only chance to
    // supply the data and fix the file name. The source is built inside because it is moved into
    // the module.
    CriaDMImpressaoFormularios = [&](QObject* o) {
        auto f = FontePedidos();
        f->Layouts.push_back(l);
        auto dm = std::make_unique<TDMImpressaoFormularios>(o, std::move(f));
        // With the question off, the report writes to NomeArquivo without asking for a name.
        dm->RelFormularios->PerguntaNomeArquivo = false;
        dm->RelFormularios->NomeArquivo = arquivo;
        return dm;
    };
    ImprimeFormularios(nullptr, u"Pedido"_s, {u"7"_s}, 1, 1, false, false, true, {}, false, false);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two sheets of 8 lines plus the move to line 9: line 0 empty, the order's number, the
    // items from line 3, the footer's asterisks at line 6, the sheet number at line 7.
    const QByteArray esperado = "\r\n"
                                " Pedido:    1234\r\n"
                                "\r\n"
                                "  PARAFUSO\r\n"
                                "  PORCA\r\n"
                                "\r\n"
                                "  ********\r\n"
                                "                    Folha: 1/2\r\n"
                                "\r\n"
                                "\r\n"
                                " Pedido:    1234\r\n"
                                "\r\n"
                                "  ARRUELA\r\n"
                                "  REBITE\r\n"
                                "\r\n"
                                "   1500,75\r\n"
                                "                    Folha: 2/2\r\n"
                                "\r\n";
    // Columns count from 0. "Pedido:" at column 1 ends at 7, and the number's six characters start
    // at 10 with two blanks of padding, so four blanks separate the colon from 1234.
    EXPECT_EQ(f.readAll(), esperado);
}

TEST_F(SaidaTest, GraficoMontaTextoCodigoDeBarrasESobreposicao) {
    // Fonts and painting in Qt need an application object, so it must exist before any graphic
    // output.
    GaranteAplicacao();
    TLayoutFormulario l;
    l.Pk = 5;
    l.FkFinalidadeFormulario = 1;
    l.Grafico = true;
    l.Retrato = true;
    l.MargemSuperior = 14;
    l.MargemEsquerda = 3;
    TCampoFormulario numero = Campo(10, 20, kPedido, u"P.NUMERO"_s, 2);
    numero.Inteiros = 6;
    numero.NomeFonte = u"Liberation Sans"_s;
    numero.TamanhoFonte = 9;
    numero.CorFonte = u"clBlack"_s;
    numero.Comprimento = 40;
    numero.FonteNegrito = true;
    // The same column as a barcode, chosen by format 5. It is of the text type, so its content is
    // 1234 without the padding of the number field.
    TCampoFormulario barras = Campo(30, 20, kPedido, u"P.NUMERO"_s, 1);
    barras.FkFormatoImpressaoCampo = 5;
    barras.Comprimento = 0.3;
    barras.Altura = 10;
    // Format 9 puts nothing on the page: the model is checked below to have two items although the
    // layout has three fields.
    TCampoFormulario nada = Campo(50, 20, kPedido, u"P.NUMERO"_s, 1);
    nada.FkFormatoImpressaoCampo = 9;
    l.Loops = {Loop(10, 1, {numero, barras, nada})};
    TImagemFormulario ret;
    ret.FkTipoImagem = 6;
    ret.Topo = 5;
    ret.Esquerda = 5;
    ret.Altura = 20;
    ret.Largura = 100;
    ret.EspessuraLinha = 1;
    ret.Cor = u"clWhite"_s;
    ret.CorBorda = u"clBlack"_s;
    l.Imagens = {ret};

    auto gravador = std::make_unique<TRenderizadorGravador>();
    // Taken before the move, because the printer becomes the owner of the recorder.
    TRenderizadorGravador* g = gravador.get();
    CvPrinter()->DefineRenderizador(std::move(gravador));
    CvPrinter()->TipoDocumento = 1;
    // This test drives the module directly, so it opens the graphic form itself before the print
    // routine and closes it with FinalizaCvRaveForm afterwards.
    IniciaCvRaveForm(QString(), dir_.filePath(u"form.pdf"_s), 1, 1, 9999);
    auto fonte = FontePedidos();
    fonte->Layouts.push_back(l);
    auto dm = std::make_unique<TDMImpressaoFormularios>(nullptr, std::move(fonte));
    dm->PkConfiguracao = l.Pk;
    ASSERT_TRUE(dm->AbreConfiguracao(l.Pk));
    dm->Chaves = {u"7"_s};
    // The shapes are handed to the renderer before the print routine runs, and LimpaImagens
    // releases them at the end.
    dm->PreparaImagens();
    dm->RelFormulariosRotinaImpressao();
    // The shape is passed at its layout position 5 and 5, without the margins.
    EXPECT_TRUE(g->Chamadas.contains(u"InsereForma 1 6 5 5 100 20 1 clBlack clWhite"_s))
        << g->Chamadas.join(u"\n"_s).toStdString();
    TPaginaForm* p = CvRaveForm()->PegaPagina(1);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->Regiao.Topo, 14);
    // An ASSERT, because the next lines index both items.
    ASSERT_EQ(p->Modelo.Itens.size(), 2u);
    const TItemPagina& texto = p->Modelo.Itens[0];
    EXPECT_EQ(texto.Tipo, TTipoItem::Texto);
    EXPECT_EQ(texto.Texto, u"  1234"_s);
    // The box already includes the margins: left 20 + 3 = 23 and top 10 + 14 = 24, with
    // Comprimento 40 as its width.
    EXPECT_EQ(texto.Caixa, QRectF(23, 24, 40, 20));
    EXPECT_EQ(texto.Estilo, int(fsNegrito));
    const TItemPagina& codigo = p->Modelo.Itens[1];
    EXPECT_EQ(codigo.Tipo, TTipoItem::CodigoBarras);
    EXPECT_EQ(codigo.Texto, u"1234"_s);
    EXPECT_FALSE(codigo.Barras.empty());
    QString gerados;
    FinalizaCvRaveForm(gerados);
    dm->LimpaImagens();
    CvPrinter()->TipoDocumento = 0;
}

TEST_F(SaidaTest, GraficoPoeTudoNasMargensEmTodasAsPaginas) {
    // Margins top 14, left 3; a field at 10/20, a box at 5/5, a line at 60/30 and a picture at
    // 40/120; two orders make two pages. On the printed PDF every one of them lands at its
    // layout position plus the margins, on page 1 as on page 2, portrait and landscape.
    GaranteAplicacao();
    // A tiny picture made in memory, so the test needs no image file. It is encoded as PNG because
    // the layout stores a picture as the bytes of a file.
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
    }
    // The height is needed to read positions back: PDF coordinates start at the bottom of the
    // page, while the layout counts from the top. A4 is 297 mm high upright and 210 mm lying.
    struct Caso {
        bool Retrato;
        double Papel; // height of the paper on the PDF, millimetres
    };
    for (const Caso c : {Caso{true, 297}, Caso{false, 210}}) {
        SCOPED_TRACE(c.Retrato ? "retrato" : "paisagem");
        TLayoutFormulario l;
        l.Pk = 5;
        l.FkFinalidadeFormulario = 1;
        l.Grafico = true;
        l.Retrato = c.Retrato;
        l.MargemSuperior = 14;
        l.MargemEsquerda = 3;
        TCampoFormulario numero = Campo(10, 20, kPedido, u"P.NUMERO"_s, 2);
        numero.Inteiros = 6;
        numero.NomeFonte = u"Liberation Sans"_s;
        numero.TamanhoFonte = 9;
        numero.CorFonte = u"clBlack"_s;
        numero.Comprimento = 40;
        l.Loops = {Loop(10, 1, {numero})};
        // Mind the order: top comes before left here, as in the layout, while the QRectF values
        // checked below give left before top.
        const auto forma = [](int tipo, double topo, double esquerda, double largura, double altura) {
            TImagemFormulario f;
            f.FkTipoImagem = tipo;
            f.Topo = topo;
            f.Esquerda = esquerda;
            f.Largura = largura;
            f.Altura = altura;
            f.EspessuraLinha = 1;
            f.Cor = u"clWhite"_s;
            f.CorBorda = u"clBlack"_s;
            return f;
        };
        TImagemFormulario imagem = forma(1, 40, 120, 10, 10);
        imagem.Imagem = png;
        // A box, a line and a picture. The line has height 0, so it is horizontal.
        l.Imagens = {forma(6, 5, 5, 100, 20), forma(3, 60, 30, 50, 0), imagem};

        const QString arquivo = dir_.filePath(c.Retrato ? u"retrato.pdf"_s : u"paisagem.pdf"_s);
        CriaDMImpressaoFormularios = [&](QObject* o) {
            auto f = FontePedidos();
            f->Layouts.push_back(l);
            auto dm = std::make_unique<TDMImpressaoFormularios>(o, std::move(f));
            dm->RelFormularios->PerguntaNomeArquivo = false;
            dm->RelFormularios->NomeArquivo = arquivo;
            return dm;
        };
        // Two keys give two documents of one page each. The first number passed after the list is
        // the layout key, 5.
        ImprimeFormularios(nullptr, u"Pedido"_s, {u"7"_s, u"8"_s}, 5, 1, false, false, true, {}, false, false);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Splits the PDF into drawing commands page by page, so every page is checked on its own
        // and an offset applied only to the first would show.
        const QByteArrayList paginas = ComandosDoPdf(f.readAll());
        ASSERT_EQ(paginas.size(), 2);
        const QString numeros[] = {u"1234"_s, u"99"_s};
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n + 1);
            const std::vector<TFormaPdf> formas = FormasDoPdf(paginas[n], c.Papel);
            // Looks for a shape of the given kind whose four measures agree within 0.01 mm, since
            // the PDF stores rounded coordinates in points.
            const auto acha = [&](char tipo, const QRectF& onde) {
                for (const TFormaPdf& x : formas)
                    if (x.Tipo == tipo && std::abs(x.Caixa.left() - onde.left()) < 0.01 &&
                        std::abs(x.Caixa.top() - onde.top()) < 0.01 &&
                        std::abs(x.Caixa.width() - onde.width()) < 0.01 &&
                        std::abs(x.Caixa.height() - onde.height()) < 0.01)
                        return true;
                return false;
            };
            // Every shape read from the page, printed only if a check fails.
            std::string lidas;
            for (const TFormaPdf& x : formas)
                lidas += std::string(1, x.Tipo) + " " + std::to_string(x.Caixa.left()) + " " +
                         std::to_string(x.Caixa.top()) + " " + std::to_string(x.Caixa.width()) + " " +
                         std::to_string(x.Caixa.height()) + " " + x.Texto.toStdString() + "\n";
            // Layout position plus margins: the box at left 5 + 3 = 8 and top 5 + 14 = 19, the
            // line at 33 and 74, the picture at 123 and 54.
            EXPECT_TRUE(acha('R', QRectF(8, 19, 100, 20))) << lidas;
            EXPECT_TRUE(acha('L', QRectF(33, 74, 50, 0))) << lidas;
            EXPECT_TRUE(acha('I', QRectF(123, 54, 10, 10))) << lidas;
            // The field's text starts at 3 + 20 and its base line lies under its top, 14 + 10,
            // by less than the 9-point font's height.
            const auto texto = std::find_if(formas.begin(), formas.end(), [&](const TFormaPdf& x) {
                // The number is padded to six characters on the page, so the blanks are removed
                // before comparing. The pages must follow the order of the keys.
                return x.Tipo == 'T' && x.Texto.trimmed() == numeros[n];
            });
            // Must stop the test here, because the lines below read through the iterator.
            ASSERT_NE(texto, formas.end()) << lidas;
            EXPECT_NEAR(texto->Caixa.left(), 23, 0.01);
            EXPECT_GT(texto->Caixa.top(), 24);
            // Nine points are 9 × 25.4 / 72 = 3.175 mm, so the base line must lie between 24 and
            // 27.175 mm. The exact place depends on the font's metrics, hence a range.
            EXPECT_LT(texto->Caixa.top(), 24 + PontosParaMm(9));
        }
    }
}

TEST_F(SaidaTest, ListaVaziaNaoAbreNada) {
    // Set by the factory, so it shows whether a module was created at all. With no keys the
    // function must return before that point.
    bool criado = false;
    CriaDMImpressaoFormularios = [&](QObject* o) {
        criado = true;
        return std::make_unique<TDMImpressaoFormularios>(o, FontePedidos());
    };
    ImprimeFormularios(nullptr, u"Pedido"_s, {}, 1, 1, false, false, true, {}, false, false);
    EXPECT_FALSE(criado);
}

} // namespace

} // namespace teste_funcoes_impressao_formulario
