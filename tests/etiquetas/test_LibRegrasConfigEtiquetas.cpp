// The rules of the label layout designers.
#include "reports/LibRegrasConfigEtiquetas.h"

#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lib_regras_config_etiquetas {

using namespace Qt::StringLiterals;

namespace {

// Checks the rules shared by three label families (text, graphic and bar code): limits of typed
// values, defaults of new records, changes of format, the source of a field, test SQL, names in
// expressions, moving of items and the export text. Most tests call a plain function with a small
// structure and compare the text it returns, where an empty message means that the value is
// accepted. Texts are compared as UTF-8 strings, so a failed check prints them readably. Only the
// export test needs data sets, which it builds in memory.
std::string S(const QString& t) {
    return t.toStdString();
}

// The marker for a missing field is a text of its own, so a test can tell a default that is absent
// from one that is present but empty or zero. The first pair with the name wins.
QString Valor(const QList<QPair<QString, QString>>& l, const QString& campo) {
    for (const auto& [c, v] : l)
        if (c == campo) return v;
    return u"<ausente>"_s;
}

TEST(RegrasConfigEtiquetas, ChecagensDosCampos) {
    using F = TFamiliaEtiquetas;
    struct Caso {
        const char* nome;
        F familia;
        const char* campo;
        TValoresChecagem v;
        const char* mensagem;
    };
    // Each row sets just the values its check reads, and the members left out keep their defaults.
    // The designators have to follow the order in which TValoresChecagem declares its members, or
    // the table does not compile. The limits themselves are accepted: 244 passes as a width and
    // 245 does not, 15 passes as a temperature and 16 does not. The line of a text label is
    // compared in whole numbers, so 5.4 fits a height of 5, while 5.1 is too much for a graphic
    // one.
    const Caso casos[] = {
        {"altura acima das linhas",
         F::Texto,
         "ALTURA",
         {.LinhasPorPagina = 66, .Valor = 67},
         "Altura maior que Quantidade Linhas da Página."},
        {"altura igual as linhas", F::Texto, "ALTURA", {.LinhasPorPagina = 66, .Valor = 66}, ""},
        {"largura 245", F::Texto, "LARGURA", {.Valor = 245}, "Tamanho Limite = 244"},
        {"largura 244", F::Texto, "LARGURA", {.Valor = 244}, ""},
        {"margem superior",
         F::Texto,
         "MARGEMSUPERIOR",
         {.LinhasPorPagina = 10, .Valor = 11},
         "Valor maior que Quantidade Linhas da Página."},
        {"margem inferior", F::Texto, "MARGEMINFERIOR", {.LinhasPorPagina = 10, .Valor = 10}, ""},
        {"linha do texto em inteiros", F::Texto, "LINHA", {.Altura = 5, .Valor = 5.4}, ""},
        {"linha do texto acima",
         F::Texto,
         "LINHA",
         {.Altura = 5, .Valor = 6},
         "Linha maior a Altura da Etiqueta"},
        {"linha grafica em decimais",
         F::Grafica,
         "LINHA",
         {.Altura = 5, .Valor = 5.1},
         "Linha maior a Altura da Etiqueta"},
        {"coluna grafica",
         F::Grafica,
         "COLUNA",
         {.Largura = 60, .Valor = 60.5},
         "Coluna maior que a Largura da Etiqueta"},
        {"posicoes invertidas",
         F::Grafica,
         "POSICAOFINAL",
         {.PosicaoInicial = 5, .PosicaoFinal = 3},
         "Posicao Inicial maior que Posicao Final."},
        {"temperatura 16",
         F::CodBarras,
         "TEMPERATURA",
         {.Valor = 16},
         "Valores válidos entre 0 e 15 - valor padrão = 7"},
        {"temperatura 15", F::CodBarras, "TEMPERATURA", {.Valor = 15}, ""},
        {"espessura acima da largura",
         F::CodBarras,
         "ESPESSURALINHA",
         {.Valor = 5, .LarguraObjeto = 4, .AlturaObjeto = 10, .TipoObjeto = 6},
         "Espessura não pode ser superior à Largura"},
        {"espessura acima da altura",
         F::CodBarras,
         "ESPESSURALINHA",
         {.Valor = 5, .LarguraObjeto = 0, .AlturaObjeto = 4, .TipoObjeto = 5},
         "Espessura não pode ser superior à Altura"},
        {"espessura de linha nao checada",
         F::CodBarras,
         "ESPESSURALINHA",
         {.Valor = 5, .LarguraObjeto = 4, .AlturaObjeto = 4, .TipoObjeto = 3},
         ""},
        {"impressora nao checa linha", F::CodBarras, "LINHA", {.Altura = 5, .Valor = 500}, ""},
    };
    // The same field name can have another rule in another family, so the family goes in with it:
    // LINHA with 500 in a height of 5 gives no message for bar codes.
    for (const Caso& k : casos)
        EXPECT_EQ(S(ChecaCampoEtiqueta(k.familia, QString::fromLatin1(k.campo), k.v)), k.mensagem) << k.nome;
}

TEST(RegrasConfigEtiquetas, PadroesDeNovasConfiguracoesECampos) {
    using F = TFamiliaEtiquetas;
    const auto texto = PadroesNovaConfiguracao(F::Texto);
    EXPECT_EQ(S(Valor(texto, u"FK_PADRAOETIQUETA"_s)), "1");
    EXPECT_EQ(S(Valor(texto, u"LINHASPORPAGINA"_s)), "66");
    EXPECT_EQ(S(Valor(texto, u"GRAFICA"_s)), "N");
    const auto grafica = PadroesNovaConfiguracao(F::Grafica);
    EXPECT_EQ(S(Valor(grafica, u"FK_PADRAOETIQUETA"_s)), "2");
    EXPECT_EQ(S(Valor(grafica, u"MARGEMSUPERIOR"_s)), "10");
    EXPECT_EQ(S(Valor(grafica, u"MARGEMESQUERDA"_s)), "5");
    EXPECT_EQ(S(Valor(grafica, u"GRAFICA"_s)), "S");
    const auto barras = PadroesNovaConfiguracao(F::CodBarras);
    // The bar code family gives no FK_PADRAOETIQUETA at all, where the other two give 1 and 2. The
    // marker proves that the field is left out and not merely set to zero.
    EXPECT_EQ(S(Valor(barras, u"FK_PADRAOETIQUETA"_s)), "<ausente>");
    EXPECT_EQ(S(Valor(barras, u"ALTURA"_s)), "184");
    EXPECT_EQ(S(Valor(barras, u"LARGURA"_s)), "272");
    EXPECT_EQ(S(Valor(barras, u"ESPACOENTRECARREIRAS"_s)), "24");
    EXPECT_EQ(S(Valor(barras, u"TEMPERATURA"_s)), "7");
    EXPECT_EQ(S(Valor(PadroesNovoCampo(F::Grafica), u"NOMEFONTE"_s)), "Arial");
    EXPECT_EQ(S(Valor(PadroesNovoCampo(F::Grafica), u"TAMANHOFONTE"_s)), "9");
    EXPECT_EQ(S(Valor(PadroesNovoCampo(F::CodBarras), u"FONTE"_s)), "2");
    EXPECT_EQ(S(Valor(PadroesNovoCampo(F::Texto), u"SEPARADORMILHAR"_s)), "S");
}

TEST(RegrasConfigEtiquetas, PadroesDoFormato) {
    using F = TFamiliaEtiquetas;
    // A field with nothing filled in, so that PadroesFormato has to supply the measures itself.
    // The numbers in the calls are the old format and then the new one: 1 is text and 5 is Code
    // 128.
    TCampoEtiqueta zerado;
    // Eltron: text to Code 128 with everything 0.
    auto p = PadroesFormato(F::CodBarras, true, 1, 5, zerado);
    EXPECT_EQ(S(Valor(p, u"ALTURA"_s)), "32");
    EXPECT_EQ(S(Valor(p, u"LARGURABARRALARGA"_s)), "5");
    EXPECT_EQ(S(Valor(p, u"LARGURABARRAFINA"_s)), "2");
    // The font and its subtype are cleared on the way from text to a bar code. The way back,
    // further down, has to give the font a value again.
    EXPECT_EQ(S(Valor(p, u"FONTE"_s)), "0");
    EXPECT_EQ(S(Valor(p, u"SUBTIPOFONTE"_s)), "0");
    // Datamax widths.
    p = PadroesFormato(F::CodBarras, false, 1, 5, zerado);
    EXPECT_EQ(S(Valor(p, u"LARGURABARRALARGA"_s)), "6");
    EXPECT_EQ(S(Valor(p, u"LARGURABARRAFINA"_s)), "3");
    // Measures already given stay.
    TCampoEtiqueta dado;
    dado.Altura = 50;
    dado.LarguraBarraLarga = 4;
    dado.LarguraBarraFina = 1;
    p = PadroesFormato(F::CodBarras, true, 5, 2, dado);
    // A measure that stays is not repeated in the list, so the caller writes just the pairs it
    // gets and leaves the other fields of the record alone.
    EXPECT_EQ(S(Valor(p, u"ALTURA"_s)), "<ausente>");
    EXPECT_EQ(S(Valor(p, u"LARGURABARRALARGA"_s)), "<ausente>");
    // Back to text: font 2 when it was 0, bar measures cleared.
    p = PadroesFormato(F::CodBarras, true, 5, 1, dado);
    EXPECT_EQ(S(Valor(p, u"FONTE"_s)), "2");
    EXPECT_EQ(S(Valor(p, u"ALTURA"_s)), "0");
    EXPECT_EQ(S(Valor(p, u"COMPRIMENTO"_s)), "0");
    // Graphic: 0.254 from text to a bar code, nothing from one bar code to another.
    EXPECT_EQ(S(Valor(PadroesFormato(F::Grafica, false, 1, 5, zerado), u"COMPRIMENTO"_s)), "0.254");
    // Both calls return an empty list: 5 to 6 goes from one bar code to another, and 1 to 1 is no
    // change.
    EXPECT_TRUE(PadroesFormato(F::Grafica, false, 5, 6, zerado).isEmpty());
    EXPECT_TRUE(PadroesFormato(F::Grafica, false, 1, 1, zerado).isEmpty());
}

TEST(RegrasConfigEtiquetas, PerguntaAntesDeLimparAOrigem) {
    TCampoEtiqueta novo;
    // A new field has nothing to lose, so no source raises a question. An empty text means that
    // the form can go on without asking.
    EXPECT_EQ(S(PerguntaLimpaOrigem(TOrigemCampo::Campo, novo)), "");
    EXPECT_EQ(S(PerguntaLimpaOrigem(TOrigemCampo::Expressao, novo)), "");
    EXPECT_EQ(S(PerguntaLimpaOrigem(TOrigemCampo::TextoFixo, novo)), "");
    TCampoEtiqueta coluna;
    coluna.Campo = u"NOME"_s;
    EXPECT_EQ(S(PerguntaLimpaOrigem(TOrigemCampo::Campo, coluna)), "Confirma eliminacao de Dados do Campo ?");
    TCampoEtiqueta opcoes;
    // One option is enough to count as data of the expression: Decimais is 2 here although no
    // expression was set.
    opcoes.Decimais = 2;
    EXPECT_EQ(S(PerguntaLimpaOrigem(TOrigemCampo::Expressao, opcoes)),
              "Confirma eliminacao de Dados da Expressão Interpretada ?");
    TCampoEtiqueta fixo;
    fixo.TextoFixo = u"A"_s;
    EXPECT_EQ(S(PerguntaLimpaOrigem(TOrigemCampo::TextoFixo, fixo)), "Confirma eliminacao de Texto Fixo ?");
    // What the field holds decides its source, and the second argument is the answer only for a
    // field that holds nothing. So a fixed text wins over Campo, and the new field gives back
    // Expressao.
    EXPECT_EQ(OrigemDoCampo(fixo, TOrigemCampo::Campo), TOrigemCampo::TextoFixo);
    EXPECT_EQ(OrigemDoCampo(novo, TOrigemCampo::Expressao), TOrigemCampo::Expressao);
}

TEST(RegrasConfigEtiquetas, SqlDeTesteDasColunas) {
    // Parameters become -1 with a space on each side, so the statement can run without values just
    // to show its columns. Spaces between the colon and the name are skipped, and digits and
    // underscores belong to the name, as in iTipo_2. The blanks already in the text stay, hence
    // the doubled ones in the result.
    EXPECT_EQ(S(SqlTesteColunas(u"select E.NOME from ENTIDADES E where E.PK = :iPk and E.X = : iTipo_2"_s)),
              "select E.NOME from ENTIDADES E where E.PK =  -1  and E.X =  -1 ");
    // A colon inside quotes belongs to the literal: 10:30 stays as typed and only :a is replaced.
    EXPECT_EQ(S(SqlTesteColunas(u"select '10:30' as H from X where A = :a"_s)),
              "select '10:30' as H from X where A =  -1 ");
    // After the colon comes a bracket in one text and the end of the text in the other; neither
    // can begin a name.
    for (const QString& ruim : {u"select A from X where B = : )"_s, u"select A from X where B = :"_s}) {
        try {
            SqlTesteColunas(ruim);
            // Reached only when no exception came. FAIL returns from the test, so the second text
            // is then not tried.
            FAIL() << S(ruim);
        } catch (const Exception& e) {
            EXPECT_EQ(S(e.Message()), "Erro após \":\". Nome de parametro esperado.");
        }
    }
}

TEST(RegrasConfigEtiquetas, NomesDasExpressoes) {
    const QStringList aliases = {u"NOME"_s, u"CIDADE"_s, u"MD_ZONA"_s};
    EXPECT_TRUE(NomeAceitoEtiqueta(u"nome"_s, aliases));
    // This name and the next are not among the aliases. They are accepted as names of the label
    // run itself, in upper or mixed case, while BAIRRO, which is in neither group, is refused.
    EXPECT_TRUE(NomeAceitoEtiqueta(u"TotalEtiquetas"_s, aliases));
    EXPECT_TRUE(NomeAceitoEtiqueta(u"NUMEROETIQUETA"_s, aliases));
    EXPECT_FALSE(NomeAceitoEtiqueta(u"BAIRRO"_s, aliases));
}

TEST(RegrasConfigEtiquetas, Reposicionamento) {
    const std::vector<TPosicaoItem> base = {{1, 5}, {999, 5}, {3, 50}, {10, 5}};
    struct Caso {
        const char* nome;
        bool linhas;
        double desloc, linhaDe, linhaAte, colunaDe, colunaAte;
        std::vector<TPosicaoItem> esperado;
    };
    const Caso casos[] = {
        {"linhas +2 em tudo", true, 2, 0, 999, 0, 999, {{3, 5}, {999, 5}, {5, 50}, {12, 5}}},
        {"linhas -2 em tudo", true, -2, 0, 999, 0, 999, {{-1, 5}, {999, 5}, {1, 50}, {8, 5}}},
        {"colunas +1 nas linhas 0 a 3", false, 1, 0, 3, 0, 999, {{1, 6}, {999, 5}, {3, 51}, {10, 5}}},
        {"colunas -0,5 nas colunas 0 a 10",
         false,
         -0.5,
         0,
         999.9,
         0,
         10,
         {{1, 4.5}, {999, 4.5}, {3, 50}, {10, 4.5}}},
    };
    for (const Caso& k : casos) {
        // Each case works on a copy, because ReposicionaItens changes the items in place and the
        // next case must start from the same positions.
        auto itens = base;
        ReposicionaItens(itens, k.linhas, k.desloc, k.linhaDe, k.linhaAte, k.colunaDe, k.colunaAte);
        ASSERT_EQ(itens.size(), k.esperado.size());
        for (size_t i = 0; i < itens.size(); ++i) {
            EXPECT_DOUBLE_EQ(itens[i].Linha, k.esperado[i].Linha) << k.nome << " " << i;
            EXPECT_DOUBLE_EQ(itens[i].Coluna, k.esperado[i].Coluna) << k.nome << " " << i;
        }
    }
}

// The size matters for text fields; integer fields leave it at 0.
TFieldDef Def(const QString& Nome, TFieldType Tipo, int Tamanho = 0) {
    TFieldDef d;
    d.Name = Nome;
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

// The master and both detail sets are filled by hand with the same key, 5. The names given to the
// data sets matter, since they appear in the section headers of the export.
TEST(RegrasConfigEtiquetas, ExportacaoGraficaComUmItemEDoisObjetos) {
    TClientDataSet config(u"cdsConfiguracaoEtiquetas"_s), campos(u"cdsCamposEtiqueta"_s),
        imagens(u"cdsImagensEtiqueta"_s);
    config.FieldDefs() = {Def(u"PK"_s, ftInteger), Def(u"CODIGO"_s, ftInteger),
                          Def(u"DESCRICAO"_s, ftString, 40), Def(u"DESCRICAOTIPOETIQUETA"_s, ftString, 40)};
    config.CreateDataSet();
    config.Append();
    config.FieldByName(u"PK")->SetAsInteger(5);
    config.FieldByName(u"CODIGO")->SetAsInteger(12);
    config.FieldByName(u"DESCRICAO")->SetAsString(u"Clientes"_s);
    config.FieldByName(u"DESCRICAOTIPOETIQUETA")->SetAsString(u"Entidades"_s);
    config.Post();
    campos.FieldDefs() = {Def(u"PK"_s, ftInteger), Def(u"FK_CONFIGURACAOETIQUETAS"_s, ftInteger),
                          Def(u"CAMPO"_s, ftString, 50)};
    campos.CreateDataSet();
    campos.Append();
    campos.FieldByName(u"PK")->SetAsInteger(7);
    campos.FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(5);
    campos.FieldByName(u"CAMPO")->SetAsString(u"NOME"_s);
    campos.Post();
    imagens.FieldDefs() = {Def(u"PK"_s, ftInteger), Def(u"FK_CONFIGURACAOETIQUETAS"_s, ftInteger),
                           Def(u"FK_IMAGENS"_s, ftInteger), Def(u"FK_TIPOIMAGEM"_s, ftInteger)};
    imagens.CreateDataSet();
    // The two images share FK_IMAGENS 3 and differ in FK_TIPOIMAGEM, 5 and 6, so the export must
    // write two records under one header.
    for (int i : {1, 2}) {
        imagens.Append();
        imagens.FieldByName(u"PK")->SetAsInteger(20 + i);
        imagens.FieldByName(u"FK_CONFIGURACAOETIQUETAS")->SetAsInteger(5);
        imagens.FieldByName(u"FK_IMAGENS")->SetAsInteger(3);
        imagens.FieldByName(u"FK_TIPOIMAGEM")->SetAsInteger(i + 4);
        imagens.Post();
    }
    // A section is one header with the data set, its generator and, for a detail, its master and
    // link field; each record then ends with $$$. Keys, the code, the type description and the
    // image reference go out blank, while the link to the configuration keeps its old 5.
    const QString t = ExportaConfiguracaoEtiqueta(TFamiliaEtiquetas::Grafica, config, campos, &imagens);
    EXPECT_EQ(
        S(t),
        "\r\n@@@cdsConfiguracaoEtiquetas-G_ConfiguracaoEtiquetas..@@@"
        "\r\nPK=\r\nCODIGO=\r\nDESCRICAO=Clientes\r\nDESCRICAOTIPOETIQUETA=\r\n$$$"
        "\r\n@@@cdsCamposEtiqueta-G_CamposEtiqueta.cdsConfiguracaoEtiquetas.Fk_ConfiguracaoEtiquetas@@@"
        "\r\nPK=\r\nFK_CONFIGURACAOETIQUETAS=5\r\nCAMPO=NOME\r\n$$$"
        "\r\n@@@cdsImagensEtiqueta-G_ImagensEtiquetas.cdsConfiguracaoEtiquetas.Fk_ConfiguracaoEtiquetas@@@"
        "\r\nPK=\r\nFK_CONFIGURACAOETIQUETAS=5\r\nFK_IMAGENS=\r\nFK_TIPOIMAGEM=5\r\n$$$"
        "\r\nPK=\r\nFK_CONFIGURACAOETIQUETAS=5\r\nFK_IMAGENS=\r\nFK_TIPOIMAGEM=6\r\n$$$");
    // The slash is dropped, not replaced, so the two words close up.
    EXPECT_EQ(S(NomeArquivoExportacao(u"Clientes/Mala"_s)), S(u"Configuração de Etiquetas ClientesMala"_s));
}

} // namespace

} // namespace teste_lib_regras_config_etiquetas
