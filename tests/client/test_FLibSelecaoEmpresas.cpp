// The company selection: the list the user picks from shows each company's code and short name.
#include "client/FLibSelecaoEmpresas.h"

#include "AplicacaoTeste.h"
#include "client/LibDadosSeguranca.h"
#include "framework/LibAmbiente.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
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

// The configuration file cannot take the new company (a full disk, a file no longer writable; here
// a folder stands where the file should be): the error is said, the form stays open, and the
// company worked in is still the one every screen shows, key and row.
TEST_F(SelecaoEmpresas, GravacaoDoIniRecusadaMantemAEmpresaMostrada) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ini = pasta.filePath(u"Lumetra.ini"_s);
    ASSERT_TRUE(QDir().mkpath(ini));
    Ambiente->ArquivoIni = ini;
    Ambiente->RemoteServer = reinterpret_cast<TCvRemoteServer*>(this); // "connected"; never called
    Ambiente->PkEmpresa = 1;
    Ambiente->CodigoEmpresa = 1;
    Ambiente->NomeReduzEmpresa = u"MATRIZ"_s;
    Ambiente->PkGrupoEmpresas = 5;
    DadosSeguranca().DireitoEmpresa = [](int, int, int) { return true; };
    QList<TPerguntaDialogo> mensagens;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        mensagens << p;
        return 1;
    });
    TLibSelecaoEmpresas f;
    f.Carrega(1);
    f.show();
    f.DBLCBEmpresa->setCurrentIndex(1);
    QTest::mouseClick(f.BtnConfirma, Qt::LeftButton);
    DefineRespondedorDialogo({});
    Ambiente->RemoteServer = nullptr;
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].Tipo, 1);
    EXPECT_TRUE(mensagens[0].Texto.contains(u"Lumetra.ini"_s)) << mensagens[0].Texto.toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.PkSelecionada, 0);
    EXPECT_EQ(Ambiente->PkEmpresa, 1);
    EXPECT_EQ(Ambiente->CodigoEmpresa, 1);
    EXPECT_EQ(Ambiente->NomeReduzEmpresa, u"MATRIZ"_s);
    EXPECT_EQ(Ambiente->PkGrupoEmpresas, 5);
}

// The same refusal reached without the form: the environment keeps its company and says why.
TEST_F(SelecaoEmpresas, AmbienteDesfazATrocaQuandoOIniNaoGrava) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ini = pasta.filePath(u"Lumetra.ini"_s);
    Ambiente->ArquivoIni = ini;
    Ambiente->SetPkEmpresa(7); // a writable file: the key is taken and written
    EXPECT_EQ(Ambiente->PkEmpresa, 7);
    EXPECT_EQ(TIniFile(ini).ReadString(u"Client"_s, u"EmpresaSelecionada"_s, QString()), u"7"_s);
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini));
    EXPECT_THROW(Ambiente->SetPkEmpresa(9), EIniFileException);
    EXPECT_EQ(Ambiente->PkEmpresa, 7);
}

} // namespace
