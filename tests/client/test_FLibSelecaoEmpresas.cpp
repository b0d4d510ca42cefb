// The company selection: the list the user picks from shows each company's code and short name.
#include "client/FLibSelecaoEmpresas.h"

#include "AplicacaoTeste.h"
#include "client/LibDadosSeguranca.h"
#include "framework/LibAmbiente.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SelecaoEmpresas : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        *Ambiente = TCvAmbiente();
        Ambiente->PkSistema = 3;
        Ambiente->PkUsuario = 1;
        DadosSeguranca().EmpresasPermitidas = [](int, int) {
            return QList<TEmpresaPermitida>{{1, 1, u"MATRIZ"_s}, {2, 12, u"FILIAL CENTRO"_s}};
        };
    }
    void TearDown() override {
        DadosSeguranca() = DadosSegurancaServidor();
        *Ambiente = TCvAmbiente();
    }
};

TEST_F(SelecaoEmpresas, ListaCodigoENomeReduzido) {
    TLibSelecaoEmpresas f;
    f.Carrega(12);
    const QAbstractItemModel* m = f.DBLCBEmpresa->view()->model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), u"Código"_s);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), u"Nome Reduzido"_s);
    struct Linha {
        const char* codigo;
        const char* nome;
    };
    const Linha linhas[] = {{"1", "MATRIZ"}, {"12", "FILIAL CENTRO"}};
    ASSERT_EQ(m->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m->index(i, 0).data().toString(), QString::fromLatin1(linhas[i].codigo));
        EXPECT_EQ(m->index(i, 1).data().toString(), QString::fromLatin1(linhas[i].nome));
    }
    // the box shows the code of the current company, the edit beside it its short name
    EXPECT_EQ(f.DBLCBEmpresa->currentText(), u"12"_s);
    EXPECT_EQ(f.EdNomeReduz->text(), u"FILIAL CENTRO"_s);
    f.DBLCBEmpresa->setCurrentIndex(0);
    EXPECT_EQ(f.DBLCBEmpresa->currentText(), u"1"_s);
    EXPECT_EQ(f.EdNomeReduz->text(), u"MATRIZ"_s);
}

TEST_F(SelecaoEmpresas, PosicionaPeloCodigoEGuardaAChave) {
    TLibSelecaoEmpresas f;
    f.Carrega(0);
    EXPECT_EQ(f.DBLCBEmpresa->currentIndex(), -1);
    EXPECT_EQ(f.EdNomeReduz->text(), u"Nenhuma Empresa Selecionada"_s);
    EXPECT_TRUE(f.SelecionaCodigo(12));
    EXPECT_EQ(f.DBLCBEmpresa->currentData().toInt(), 2);
}

} // namespace
