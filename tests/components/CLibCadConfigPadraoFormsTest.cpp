/*
 * Checks that a form's grid layout and the default values of its controls survive being saved and
 * loaded through a store kept in a map. Rows are keyed by the form's objectName, so each form gets
 * its name before anything is saved. The tests set Armazem on TCvConfiguracaoPadraoForm, save,
 * change the controls and load again, so that a passing check comes from the stored text and not
 * from what the controls still held.
 */
#include "components/CLibCadConfigPadraoForms.h"
#include "AplicacaoTeste.h"
#include "DadosMemoria.h"
#include "components/CLibDbGrid.h"
#include "components/CLibEditNum.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSetModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Le leaves r untouched when the name has no row. Grava throws for a name outside Registrados
// before writing, and otherwise replaces the whole row, so a caller changing one part must pass
// the other parts too.
class ArmazemMemoria : public TCvArmazemConfiguracao {
public:
    std::map<QString, TRegistroConfiguracaoForm> Linhas;
    QStringList Registrados{u"CadTeste"_s};
    bool Le(const QString& nome, TRegistroConfiguracaoForm& r) override {
        auto it = Linhas.find(nome);
        if (it == Linhas.end()) return false;
        r = it->second;
        return true;
    }
    void Grava(const QString& nome, const TRegistroConfiguracaoForm& r) override {
        if (!Registrados.contains(nome))
            throw Exception(u"Form: "_s + nome +
                            u" não cadastrado na tabela de Forms"_s);
        Linhas[nome] = r;
    }
};

class ConfigPadraoTest : public TesteComJanela {};

TEST_F(ConfigPadraoTest, TextoDoLayoutDoGrid) {
    const std::vector<TColunaGrid> colunas = {{u"Código"_s, u"CODIGO"_s, 60, true},
                                              {u"Nome"_s, u"NOME"_s, 200, false}};
    // Each column is title|field|width|visible and ends in a semicolon, with 1 for visible and 0
    // for hidden.
    EXPECT_EQ(TextoLayoutGrid(colunas), u"Código|CODIGO|60|1;Nome|NOME|200|0;"_s);
    const auto lidas = LeLayoutGrid(u"Código|CODIGO|60|1;Nome|NOME|200|0;"_s);
    // Stops the test here on a wrong size, since lidas[1] would read past the end of a shorter
    // vector.
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[1].FieldName, u"NOME"_s);
    EXPECT_EQ(lidas[1].Largura, 200);
    EXPECT_FALSE(lidas[1].Visivel);
    // A width that is not a number must raise an error, not turn quietly into some default width.
    EXPECT_THROW(LeLayoutGrid(u"X|Y|largo|1;"_s), EConvertError);
}

TEST_F(ConfigPadraoTest, LayoutDoGridGravadoERestaurado) {
    ArmazemMemoria armazem;
    QWidget form;
    form.setObjectName(u"CadTeste"_s);
    DadosMemoria dados(
        {CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftInteger),
         CampoMemoria("NOME", ftString, 30)},
        {{{u"PK"_s, u"1"_s}, {u"NOME"_s, u"A"_s}}});
    auto* grid = new TCvDbGrid(&form);
    grid->SetDataSource(&dados.fonte);
    grid->SetColunas({u"CODIGO"_s, u"NOME"_s});
    TCvConfiguracaoPadraoForm config(&form);
    config.Armazem = &armazem;
    EXPECT_FALSE(config.CarregaGrid(grid, true)); // nothing stored: the grid keeps its columns
    grid->setColumnWidth(1, 222);
    grid->setColumnHidden(0, true);
    config.GravaGrid(grid, true);
    EXPECT_TRUE(armazem.Linhas[u"CadTeste"_s].GridLibPesquisa.isEmpty());
    // Putting PK first shifts the columns, so the count of 2 and CODIGO at index 0 below can only
    // come from the stored layout.
    grid->SetColunas({u"PK"_s, u"CODIGO"_s, u"NOME"_s});
    ASSERT_TRUE(config.CarregaGrid(grid, true));
    EXPECT_EQ(grid->Modelo()->columnCount(), 2);
    EXPECT_EQ(grid->CampoDaColuna(0)->FieldName(), u"CODIGO"_s);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->columnWidth(1), 222);
    // Locals die in reverse order, so dados goes before form and the grid it owns; detaching here
    // keeps the grid from pointing at a dead source.
    grid->SetDataSource(nullptr);
}

TEST_F(ConfigPadraoTest, ValoresPadraoComPontoDecimal) {
    // A default-built QLocale copies the current default, which is put back at the end because it
    // is shared by the whole process.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ArmazemMemoria armazem;
    QWidget form;
    form.setObjectName(u"CadTeste"_s);
    auto* marcado = new QCheckBox(&form);
    marcado->setObjectName(u"CBMarcado"_s);
    marcado->setChecked(true);
    auto* valor = new TCvEditNum(&form);
    valor->setObjectName(u"ENValor"_s);
    valor->SetPicture(u"999.999,99"_s);
    valor->SetAsFloat(1234.5);
    auto* texto = new QLineEdit(&form);
    texto->setObjectName(u"ECTexto"_s);
    texto->setText(u"abc"_s);
    TCvConfiguracaoPadraoForm config(&form);
    config.Armazem = &armazem;
    // The last entry asks a line edit for Checked, which it does not have: four properties go in
    // and three lines are stored. The number is written as 1234.5 although the locale in force
    // uses a decimal comma.
    config.GravaConfiguracao({ComponentePropriedade(marcado, u"Checked"_s),
                              ComponentePropriedade(valor, u"AsFloat"_s),
                              ComponentePropriedade(texto, u"Text"_s),
                              ComponentePropriedade(texto, u"Checked"_s)});
    EXPECT_EQ(armazem.Linhas[u"CadTeste"_s].ConfiguracaoPadrao,
              u"CBMarcado|Checked|1\r\nENValor|AsFloat|1234.5\r\nECTexto|Text|abc\r\n"_s);
    marcado->setChecked(false);
    valor->SetAsFloat(0);
    texto->clear();
    config.CarregaConfiguracao();
    EXPECT_TRUE(marcado->isChecked());
    EXPECT_DOUBLE_EQ(double(valor->AsFloat()), 1234.5);
    EXPECT_EQ(texto->text(), u"abc"_s);
    // a value written by an older station with the regional decimal mark still loads
    armazem.Linhas[u"CadTeste"_s].ConfiguracaoPadrao =
        u"ENValor|AsFloat|12,25\r\nSumiu|Text|x\r\n"_s;
    // Sumiu names no control on this form; its line must be passed over without stopping the load,
    // and 12,25 must be read as 12.25.
    config.CarregaConfiguracao();
    EXPECT_DOUBLE_EQ(double(valor->AsFloat()), 12.25);
    QLocale::setDefault(anterior);
}

TEST_F(ConfigPadraoTest, FormNaoRegistrado) {
    ArmazemMemoria armazem;
    QWidget form;
    form.setObjectName(u"OutroForm"_s);
    TCvConfiguracaoPadraoForm config(&form);
    config.Armazem = &armazem;
    // An empty property list still reaches the store, which knows only CadTeste. Its exception
    // must arrive with the text unchanged, and FAIL() catches a save that raises nothing.
    try {
        config.GravaConfiguracao({});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Form: OutroForm não cadastrado na tabela de Forms"_s);
    }
}

} // namespace
