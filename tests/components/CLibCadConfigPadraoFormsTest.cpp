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

namespace {

class ArmazemMemoria : public TCvArmazemConfiguracao {
public:
    std::map<QString, TRegistroConfiguracaoForm> Linhas;
    QStringList Registrados{QStringLiteral("CadTeste")};
    bool Le(const QString& nome, TRegistroConfiguracaoForm& r) override {
        auto it = Linhas.find(nome);
        if (it == Linhas.end()) return false;
        r = it->second;
        return true;
    }
    void Grava(const QString& nome, const TRegistroConfiguracaoForm& r) override {
        if (!Registrados.contains(nome))
            throw Exception(QStringLiteral("Form: ") + nome +
                            QStringLiteral(" não cadastrado na tabela de Forms"));
        Linhas[nome] = r;
    }
};

class ConfigPadraoTest : public TesteComJanela {};

TEST_F(ConfigPadraoTest, TextoDoLayoutDoGrid) {
    const std::vector<TColunaGrid> colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 60, true},
                                              {QStringLiteral("Nome"), QStringLiteral("NOME"), 200, false}};
    EXPECT_EQ(TextoLayoutGrid(colunas), QStringLiteral("Código|CODIGO|60|1;Nome|NOME|200|0;"));
    const auto lidas = LeLayoutGrid(QStringLiteral("Código|CODIGO|60|1;Nome|NOME|200|0;"));
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[1].FieldName, QStringLiteral("NOME"));
    EXPECT_EQ(lidas[1].Largura, 200);
    EXPECT_FALSE(lidas[1].Visivel);
    EXPECT_THROW(LeLayoutGrid(QStringLiteral("X|Y|largo|1;")), EConvertError);
}

TEST_F(ConfigPadraoTest, LayoutDoGridGravadoERestaurado) {
    ArmazemMemoria armazem;
    QWidget form;
    form.setObjectName(QStringLiteral("CadTeste"));
    DadosMemoria dados(
        {CampoMemoria("PK", ftInteger), CampoMemoria("CODIGO", ftInteger),
         CampoMemoria("NOME", ftString, 30)},
        {{{QStringLiteral("PK"), QStringLiteral("1")}, {QStringLiteral("NOME"), QStringLiteral("A")}}});
    auto* grid = new TCvDbGrid(&form);
    grid->SetDataSource(&dados.fonte);
    grid->SetColunas({QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    TCvConfiguracaoPadraoForm config(&form);
    config.Armazem = &armazem;
    EXPECT_FALSE(config.CarregaGrid(grid, true)); // nothing stored: the grid keeps its columns
    grid->setColumnWidth(1, 222);
    grid->setColumnHidden(0, true);
    config.GravaGrid(grid, true);
    EXPECT_TRUE(armazem.Linhas[QStringLiteral("CadTeste")].GridLibPesquisa.isEmpty());
    grid->SetColunas({QStringLiteral("PK"), QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    ASSERT_TRUE(config.CarregaGrid(grid, true));
    EXPECT_EQ(grid->Modelo()->columnCount(), 2);
    EXPECT_EQ(grid->CampoDaColuna(0)->FieldName(), QStringLiteral("CODIGO"));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->columnWidth(1), 222);
    grid->SetDataSource(nullptr);
}

TEST_F(ConfigPadraoTest, ValoresPadraoComPontoDecimal) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ArmazemMemoria armazem;
    QWidget form;
    form.setObjectName(QStringLiteral("CadTeste"));
    auto* marcado = new QCheckBox(&form);
    marcado->setObjectName(QStringLiteral("CBMarcado"));
    marcado->setChecked(true);
    auto* valor = new TCvEditNum(&form);
    valor->setObjectName(QStringLiteral("ENValor"));
    valor->SetPicture(QStringLiteral("999.999,99"));
    valor->SetAsFloat(1234.5);
    auto* texto = new QLineEdit(&form);
    texto->setObjectName(QStringLiteral("ECTexto"));
    texto->setText(QStringLiteral("abc"));
    TCvConfiguracaoPadraoForm config(&form);
    config.Armazem = &armazem;
    config.GravaConfiguracao({ComponentePropriedade(marcado, QStringLiteral("Checked")),
                              ComponentePropriedade(valor, QStringLiteral("AsFloat")),
                              ComponentePropriedade(texto, QStringLiteral("Text")),
                              ComponentePropriedade(texto, QStringLiteral("Checked"))});
    EXPECT_EQ(armazem.Linhas[QStringLiteral("CadTeste")].ConfiguracaoPadrao,
              QStringLiteral("CBMarcado|Checked|1\r\nENValor|AsFloat|1234.5\r\nECTexto|Text|abc\r\n"));
    marcado->setChecked(false);
    valor->SetAsFloat(0);
    texto->clear();
    config.CarregaConfiguracao();
    EXPECT_TRUE(marcado->isChecked());
    EXPECT_DOUBLE_EQ(double(valor->AsFloat()), 1234.5);
    EXPECT_EQ(texto->text(), QStringLiteral("abc"));
    // a value written by an older station with the regional decimal mark still loads
    armazem.Linhas[QStringLiteral("CadTeste")].ConfiguracaoPadrao =
        QStringLiteral("ENValor|AsFloat|12,25\r\nSumiu|Text|x\r\n");
    config.CarregaConfiguracao();
    EXPECT_DOUBLE_EQ(double(valor->AsFloat()), 12.25);
    QLocale::setDefault(anterior);
}

TEST_F(ConfigPadraoTest, FormNaoRegistrado) {
    ArmazemMemoria armazem;
    QWidget form;
    form.setObjectName(QStringLiteral("OutroForm"));
    TCvConfiguracaoPadraoForm config(&form);
    config.Armazem = &armazem;
    try {
        config.GravaConfiguracao({});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Form: OutroForm não cadastrado na tabela de Forms"));
    }
}

} // namespace
