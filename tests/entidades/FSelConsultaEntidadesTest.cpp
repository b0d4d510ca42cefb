/*
 * Checks the selection form of the entity listing, opened with 0 for customers and 1 for suppliers
 * and expenses. Most of the tests that print put a recorder in place of ExecutaRelatorio and
 * compare the parameters Imprime would send; one runs the real report into a text file and reads
 * its lines back. The lookups are set by entity key, while the report receives the entity codes,
 * so the seeded entities use different numbers for the two.
 */
#include "reports/FSelConsultaEntidades.h"
#include "FixtureEntidades.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "reports/LibAberturasRelatorios.h"
#include "tests/reports-server/SaidaTextoTeste.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The arguments of one report call, kept so that a test can look at them after Imprime returns.
struct Execucao {
    int pk;
    QString titulo;
    QStringList parametros;
    bool semCabecalho, exporta;
};

class SelConsultaEntidades : public EntidadesTeste {
protected:
    // Must be called before Imprime, otherwise the real report runs. The lambda holds the fixture,
    // which outlives the form because forms are locals of the test body.
    void Grava(TSelConsultaEntidades& f) {
        f.ExecutaRelatorio = [this](QObject*, int pk, const QString& t, const QStringList& p, bool s,
                                    bool e) {
            Execucoes.push_back({pk, t, p, s, e});
        };
    }
    std::vector<Execucao> Execucoes;
};

TEST_F(SelConsultaEntidades, ClientesAmbosERegiaoVazia) {
    Entidade(500, 5, u"CLIENTE INICIAL"_s, u"C"_s);
    Entidade(501, 120, u"CLIENTE FINAL"_s, u"C"_s);
    TSelConsultaEntidades f(nullptr, 0);
    Grava(f);
    EXPECT_EQ(f.windowTitle(), u"Seleção de Impressão de Clientes:"_s);
    EXPECT_EQ(f.LblInicial->text(), u"Cliente Inicial:"_s);
    EXPECT_TRUE(f.CBCliente->isChecked());
    // The customer form fixes its role: the customer box is ticked and none of the four boxes can
    // be changed.
    for (QCheckBox* c : {f.CBCliente, f.CBFornecedor, f.CBTransportadora, f.CBDespesas})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(f.RGPessoa->ItemIndex(), 2);
    f.DbLCBInicial->AtribuiChave(500);
    f.DbLCBFinal->AtribuiChave(501);
    EXPECT_TRUE(f.Imprime()) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(Execucoes.size(), 1u);
    const Execucao& e = Execucoes.front();
    // Codes are padded to six digits in the title, so code 5 appears as 000005, while the
    // parameters below carry the plain numbers.
    EXPECT_EQ(e.titulo, u"Relação de Entiades - Codigos de:000005 ate:000120"_s);
    EXPECT_FALSE(e.semCabecalho);
    EXPECT_FALSE(e.exporta);
    // The order matters, since the parameters are compared by position. Person option 2 sends 'S'
    // for both kinds of person, and filters left empty go out as 0, or as 30.12.1899 for the
    // dates.
    const QStringList esperado = {u"FK_Empresas=1"_s,
                                  u"FK_GrupoEmpresas=10"_s,
                                  u"CodigoInicial=5"_s,
                                  u"CodigoFinal=120"_s,
                                  u"FlagCliente='S'"_s,
                                  u"FlagFornecedor='N'"_s,
                                  u"FlagTransportadora='N'"_s,
                                  u"FlagDespesa='N'"_s,
                                  u"PessoaJuridica='S'"_s,
                                  u"PessoaFisica='S'"_s,
                                  u"iFK_Paises=0"_s,
                                  u"iFK_Situacao=0"_s,
                                  u"iFK_Bloqueio=0"_s,
                                  u"iFK_Conceito=0"_s,
                                  u"iFK_Estado=0"_s,
                                  u"iFK_Regiao=0"_s,
                                  u"iCodigoMunicipio=0"_s,
                                  u"iFK_Vendedor=0"_s,
                                  u"iFK_FormaConhecimento=0"_s,
                                  u"CepInicial='     -   '"_s,
                                  u"CepFinal='     -   '"_s,
                                  u"dCadInicial='30.12.1899'"_s,
                                  u"dCadFinal='30.12.1899'"_s,
                                  u"iFK_GrupoClientes=0"_s,
                                  u"iFK_GrupoFornecedores=0"_s};
    // Positions 19 and 20, the two CEP limits, are left out: the first comparison covers 0 to 18
    // and the second runs from 21 to the end.
    EXPECT_EQ(e.parametros.mid(0, 19), esperado.mid(0, 19));
    EXPECT_EQ(e.parametros.mid(21), esperado.mid(21));
    f.show();
    Fotografa(&f, u"FSelConsultaEntidades"_s);
}

TEST_F(SelConsultaEntidades, FornecedoresSemAtributoNaoImprime) {
    TSelConsultaEntidades f(nullptr, 1);
    Grava(f);
    EXPECT_EQ(f.windowTitle(), u"Seleção de Impressão de Fornecedores/Despesas:"_s);
    EXPECT_TRUE(f.CBFornecedor->isChecked());
    EXPECT_TRUE(f.CBDespesas->isChecked());
    EXPECT_FALSE(f.CBCliente->isEnabled());
    EXPECT_FALSE(f.CBTransportadora->isEnabled());
    f.CBFornecedor->setChecked(false);
    f.CBDespesas->setChecked(false);
    // With both roles unticked, Imprime must return false before calling the report, which is why
    // Execucoes stays empty.
    EXPECT_FALSE(f.Imprime());
    EXPECT_TRUE(Textos.contains(u"Deve ser selecionado pelo menos um Atributo."_s));
    EXPECT_TRUE(Execucoes.empty());
}

TEST_F(SelConsultaEntidades, FornecedoresPessoaFisicaEGrupo) {
    Entidade(510, 1, u"FORNECEDOR I"_s, u"F"_s);
    Entidade(511, 2, u"FORNECEDOR F"_s, u"D"_s);
    TSelConsultaEntidades f(nullptr, 1);
    Grava(f);
    f.DbLCBInicial->AtribuiChave(510);
    f.DbLCBFinal->AtribuiChave(511);
    // Option 0 leaves only natural persons: PessoaJuridica becomes 'N' while PessoaFisica stays
    // 'S'.
    f.RGPessoa->SetItemIndex(0);
    EXPECT_TRUE(f.Imprime()) << Textos.join(u" | "_s).toStdString();
    ASSERT_EQ(Execucoes.size(), 1u);
    const QStringList& p = Execucoes.front().parametros;
    EXPECT_TRUE(p.contains(u"FlagFornecedor='S'"_s));
    EXPECT_TRUE(p.contains(u"FlagDespesa='S'"_s));
    EXPECT_TRUE(p.contains(u"PessoaJuridica='N'"_s));
    EXPECT_TRUE(p.contains(u"PessoaFisica='S'"_s));
    // Read by index to confirm that the customer group keeps position 23 in the supplier form as
    // well.
    EXPECT_EQ(p.at(23), u"iFK_GrupoClientes=0"_s);
}

// A filter left empty selects all, and says so in its edit.
TEST_F(SelConsultaEntidades, FiltrosVaziosMostramTodos) {
    TSelConsultaEntidades f(nullptr, 0);
    struct Caso {
        TCvDbLookupComboBox* lookup;
        const char16_t* texto;
    };
    const Caso casos[] = {
        {f.DBLCBPais, u"Todos os Paises"},
        {f.DBLCBSituacao, u"Todas as Situações"},
        {f.DbLCBBloqueado, u"TODOS"},
        {f.DbLCBConceitoEntidade, u"TODOS CONCEITOS"},
        {f.DbLCBUF, u"TODOS ESTADOS"},
        {f.DbLCBRegiao, u"TODAS REGIÕES"},
        {f.DBLCBCodigoMunicipio, u"Todos as Cidades"},
        {f.DbLCBVendedor, u"TODOS VENDEDORES"},
    };
    for (const Caso& c : casos) {
        auto* e = qobject_cast<QLineEdit*>(c.lookup->Edit());
        // Stops here on a failed cast, since the next lines use the pointer. The lookup's name
        // goes into each message because all cases share the same checks.
        ASSERT_NE(e, nullptr) << c.lookup->objectName().toStdString();
        // The words for "all" must be placeholder text and not content, so the edit itself stays
        // empty.
        EXPECT_TRUE(e->text().isEmpty()) << c.lookup->objectName().toStdString();
        EXPECT_EQ(e->placeholderText(), QString::fromUtf16(c.texto)) << c.lookup->objectName().toStdString();
    }
}

// "Imprime" runs the report the database delivers for the registers, through its delivered
// layout, into a text file: the customers of the company's group within the codes, with the
// main address's city and state, and their count; a supplier, another company's customer and a
// code beyond the range stay out, and "Física" leaves the CNPJ holder out.
TEST_F(SelConsultaEntidades, ImprimeORelatorioEntregueDasEntidades) {
    Entidade(500, 5, u"CLIENTE INICIAL"_s, u"C"_s, u"11.222.333/0001-81"_s);
    Entidade(501, 120, u"CLIENTE FINAL"_s, u"C"_s, {}, u"123.456.789-09"_s);
    // Code 60 is inside the range of 5 to 120, so only the missing customer role can keep this
    // entity out.
    Entidade(502, 60, u"SO FORNECEDOR"_s, u"F"_s);
    // Code 70 is in range and the role is right; this one differs by belonging to company 3 with
    // no group.
    Entidade(503, 70, u"OUTRA EMPRESA"_s, u"C"_s, {}, {}, 3, 0);
    Entidade(504, 200, u"FORA DA FAIXA"_s, u"C"_s);
    // Only entity 500 gets an address, so the line expected for 501 ends after its document, with
    // no city or state.
    Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, FK_ESTADOS, ENDERECO, CIDADE, "
            "CEP) values (5000, 500, 1, 25, 'RUA A', 'CAMPINAS', '13010-000')"_s);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Caso {
        int pessoa; // 0 Física, 2 Ambos
        QStringList linhas;
        const char* total;
    };
    const Caso casos[] = {
        {2,
         {u"000005 CLIENTE INICIAL 11.222.333/0001-81 CAMPINAS SP"_s, u"000120 CLIENTE FINAL 123.456.789-09"_s},
         "Total de entidades: 2"},
        {0, {u"000120 CLIENTE FINAL 123.456.789-09"_s}, "Total de entidades: 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pessoa);
        const QString arquivo = dir.filePath(u"entidades%1.txt"_s.arg(c.pessoa));
        // Created before the form prints, with a separate file for each case, so one run cannot
        // read the output of the other.
        TSaidaTextoTeste saida(arquivo);
        TSelConsultaEntidades f(nullptr, 0);
        f.show();
        f.DbLCBInicial->AtribuiChave(500);
        f.DbLCBFinal->AtribuiChave(501);
        f.RGPessoa->SetItemIndex(c.pessoa);
        f.DbLCBLayOutCustomizado->AtribuiChave(1000000028);
        // Drops earlier messages so that the check after the click sees only what printing raised.
        Textos.clear();
        QTest::mouseClick(f.BtnImprime, Qt::LeftButton);
        EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
        QStringList linhas;
        // The report separates lines with CRLF and pads its columns with spaces. Blank lines are
        // dropped and simplified() reduces each run of spaces to one, which is why the expected
        // lines have single spaces.
        for (const QString& l : QString::fromLatin1(saida.Gerado()).split(u"\r\n"_s))
            if (!l.trimmed().isEmpty()) linhas << l.simplified();
        const std::string texto = linhas.join(u'\n').toStdString();
        EXPECT_TRUE(linhas.contains(u"Codigo Nome CNPJ/CPF Cidade UF"_s)) << texto;
        QStringList entidades;
        // An entity line starts with a six-digit code and a space. "000005 CLIENTE INICIAL" passes
        // with 5; the heading "Codigo Nome" also has a space at index 6, but "Codigo" converts to
        // 0 and is rejected.
        for (const QString& l : linhas)
            if (l.size() > 7 && l.at(6) == u' ' && l.left(6).toInt() > 0) entidades << l;
        EXPECT_EQ(entidades, c.linhas) << texto;
        EXPECT_TRUE(linhas.contains(QString::fromLatin1(c.total))) << texto;
    }
}

TEST_F(SelConsultaEntidades, AberturaRegistrada) {
    // The registry is shared between tests: clearing it first keeps an earlier registration from
    // satisfying the check, and clearing it afterwards leaves nothing behind for later tests.
    LimpaAberturas();
    RegistraAberturasRelatorios();
    EXPECT_TRUE(AberturaRegistrada(u"AbreSelConsultaEntidades"_s));
    LimpaAberturas();
}

} // namespace
