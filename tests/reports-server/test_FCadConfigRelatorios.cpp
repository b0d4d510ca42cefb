#include "RemoteTestSupport.h"
#include "SaidaTextoTeste.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditNum.h"
#include "components/CLibPageControl.h"
#include "components/CLibRadioButton.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/dataset/Field.h"
#include "reports/FCadConfigRelatorios.h"
#include "reports/FLibReposicionaLinhaColuna2.h"
#include "reports/LibDMGeradorRelatorios.h"
#include "tests/support/AplicacaoTeste.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_cad_config_relatorios {

using namespace Qt::StringLiterals;
using namespace remotetest;

namespace {

// The editor against ServerLumetra (DMLib) on a throw-away database holding the delivered layouts
// of the list reports; dialogs answered by script (questions from a queue, Sim by default).
class CadConfigRelatorios : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        s_ = std::make_unique<TServidorLumetra>();
        lib_.ParentConnection = &s_->Conexao();
        lib_.ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = &lib_;
        Ambiente->PkEmpresa = 1;
        Ambiente->PkGrupoEmpresas = 0;
        Ambiente->NomeUsuario = u"ANA"_s;
        dmClient_ = std::make_unique<TDMClient>();
        dmClient_->SCGeralFinan = &s_->Conexao();
        DMClient = dmClient_.get();
        DefineAcessoDadosPadrao(&AcessoDadosRemoto());
        DefineLeDireitosForm([](const QString&, int, TDireitosToolBar& d) {
            d = TDireitosToolBar{true, true, true, true, true};
            return true;
        });
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            if (p.Tipo == 3) {
                if (Respostas.empty()) return 6;
                const int r = Respostas.front();
                Respostas.pop_front();
                return r;
            }
            return 1;
        });
    }
    void TearDown() override {
        MostraReposicionaLinhaColuna2 = nullptr;
        TCadConfigRelatorios::DialogoSalvarArquivo = nullptr;
        TCadConfigRelatorios::DialogoAbrirArquivo = nullptr;
        DefineRespondedorDialogo(nullptr);
        DefineLeDireitosForm(nullptr);
        DefineAcessoDadosPadrao(nullptr);
        Ambiente->RemoteServer = nullptr;
        Ambiente->NomeUsuario.clear();
        DMClient = nullptr;
        lib_.Close();
        dmClient_.reset();
        s_.reset();
    }
    int Conta(const char* sql) { return s_->Conta(sql); }
    void Executa(const char* sql) {
        const QByteArray bloco =
            QByteArray("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN IN AUTONOMOUS TRANSACTION DO ") + sql +
            "; N = 1; SUSPEND; END";
        ASSERT_EQ(s_->Conta(bloco.constData()), 1) << sql;
    }

    std::unique_ptr<TCadConfigRelatorios> Abre(int pk, bool manutencao = false) {
        auto f = std::make_unique<TCadConfigRelatorios>(nullptr);
        f->DefineModoManutencao(manutencao);
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }

    // A new layout over the regions' report, saved: a break on CODIGO, a break-start area on it,
    // a detail area with two fields and a counting accumulator, a report end with the count.
    int CriaLayout(TCadConfigRelatorios& f) {
        f.ToolBar->BotaoInclue->Click();
        EXPECT_EQ(f.ToolBar->Estado, 1);
        TClientDataSet& l = *f.cds();
        l.FieldByName(u"CODIGO")->SetAsInteger(501);
        l.FieldByName(u"DESCRICAO")->SetAsString(u"REGIOES POR CODIGO"_s);
        l.FieldByName(u"FK_SELECTSRELATORIOS")->SetAsInteger(13);
        f.CarregaNomesTipo(13);

        f.ToolBarOrdem->BotaoInclue->Click();
        TClientDataSet& o = *f.cdsOrdem();
        EXPECT_EQ(o.FieldByName(u"ORDEM")->AsInteger(), 1);
        o.FieldByName(u"NOMECAMPO")->SetAsString(u"CODIGO"_s);
        o.FieldByName(u"QUEBRA")->SetAsString(u"S"_s);
        const int ordem = GravaDetalhe(f.ToolBarOrdem);

        auto area = [&](int tipo, int altura, int quebra) {
            f.ToolBarAreas->BotaoInclue->Click();
            TClientDataSet& a = *f.cdsAreas();
            a.FieldByName(u"FK_TIPOAREARELATORIO")->SetAsInteger(tipo);
            a.FieldByName(u"ALTURALINHA")->SetAsInteger(altura);
            a.FieldByName(u"INIBESECAMPOSVAZIOS")->SetAsString(u"N"_s);
            if (quebra) a.FieldByName(u"FK_ORDEMRELATORIO")->SetAsInteger(quebra);
            GravaDetalhe(f.ToolBarAreas);
        };
        auto campo = [&](int linha, int coluna, const QString& nome, const QString& fixo, const QString& calc,
                         int inteiros = 0) {
            f.ToolBarCampos->BotaoInclue->Click();
            TClientDataSet& c = *f.cdsCampos();
            c.FieldByName(u"LINHA")->SetAsInteger(linha);
            c.FieldByName(u"COLUNA")->SetAsInteger(coluna);
            if (!nome.isEmpty()) c.FieldByName(u"NOMECAMPO")->SetAsString(nome);
            if (!fixo.isEmpty()) c.FieldByName(u"TEXTOFIXO")->SetAsString(fixo);
            if (!calc.isEmpty()) c.FieldByName(u"CALCULADONUMERICO")->SetAsString(calc);
            c.FieldByName(u"INTEIROS")->SetAsInteger(inteiros);
            GravaDetalhe(f.ToolBarCampos);
        };
        area(3, 1, ordem);
        campo(1, 1, {}, u"Grupo:"_s, {});
        area(4, 1, 0);
        campo(1, 1, u"CODIGO"_s, {}, {}, 6);
        campo(1, 8, u"DESCRICAO"_s, {}, {});
        f.ToolBarAcumuladores->BotaoInclue->Click();
        TClientDataSet& ac = *f.cdsAcumuladores();
        ac.FieldByName(u"FK_TIPOCAMPORESUMO")->SetAsInteger(2);
        ac.FieldByName(u"NOME")->SetAsString(u"QTD"_s);
        ac.FieldByName(u"EXPRESSAOAACUMULAR")->SetAsString(u"CODIGO"_s);
        GravaDetalhe(f.ToolBarAcumuladores);
        area(7, 2, 0);
        campo(2, 1, {}, u"Total:"_s, {});
        campo(2, 8, {}, {}, u"QTD"_s, 6);
        const int pk = f.cds()->PegaPk();
        const qsizetype mensagens = Textos.size();
        f.ToolBar->BotaoGrava->Click();
        // saved in one server transaction, the second pass over the areas included, without a word
        EXPECT_EQ(Textos.mid(mensagens), QStringList()) << Textos.join(u" / "_s).toStdString();
        // the next layout of the batch is dropped
        EXPECT_EQ(f.ToolBar->Estado, 1) << Textos.join(u" / "_s).toStdString();
        Respostas = {6};
        f.ToolBar->BotaoCancela->Click();
        f.ToolBar->PosicionaRegistro(pk, true);
        EXPECT_EQ(f.cds()->PegaPk(), pk);
        return pk;
    }

    // Saves the row of a detail list and drops the next row the list starts; the saved row's key.
    int GravaDetalhe(TCvToolBarDetalhe* tb) {
        const int pk = tb->DataSet->FieldByName(u"PK")->AsInteger();
        tb->BotaoGrava->Click();
        if (tb->Estado == 1) tb->BotaoCancela->Click();
        return pk;
    }

    std::unique_ptr<TServidorLumetra> s_;
    TCvSharedConnection lib_;
    std::unique_ptr<TDMClient> dmClient_;
    QStringList Textos;
    std::deque<int> Respostas;
};

TEST_F(CadConfigRelatorios, LayoutDoSistemaSoNavegaForaDaManutencao) {
    auto f = Abre(1000000013);
    ASSERT_EQ(f->cds()->PegaPk(), 1000000013);
    EXPECT_TRUE(f->windowTitle().startsWith(u"Configuração de Relatorios"_s))
        << f->windowTitle().toStdString();
    EXPECT_EQ(f->EdColunas->text(), u"79"_s); // normal portrait
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Configuração de Relatório do Sistema não pode ser alterada."_s));
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Configuração de Relatório do Sistema não pode ser excluída."_s));
    EXPECT_EQ(Conta("select count(*) from LAYOUTSCUSTOMIZADOS where PK = 1000000013"), 1);
    // browsing, exporting and duplicating stay open; the copy is a user layout
    EXPECT_TRUE(f->BtnDuplica->isEnabled());
    EXPECT_TRUE(f->BtnExporta->isEnabled());
    Respostas = {6};
    f->Duplica();
    EXPECT_TRUE(Textos.contains(u"Confirma Duplicação de Configuração?"_s));
    EXPECT_NE(f->cds()->PegaPk(), 1000000013);
    EXPECT_EQ(
        Conta(
            "select count(*) from LAYOUTSCUSTOMIZADOS where FK_SELECTSRELATORIOS = 13 and FLAGSISTEMA = 'N'"),
        1);
}

TEST_F(CadConfigRelatorios, ManutencaoUsaOsGeradoresCVEMarcaOSistema) {
    auto f = Abre(0, true);
    EXPECT_EQ(f->ToolBar->Generator, u"G_CV_LAYOUTSCUSTOMIZADOS"_s);
    EXPECT_EQ(f->ToolBarAreas->Generator, u"G_CV_AREASRELATORIO"_s);
    EXPECT_EQ(f->ToolBarCampos->Generator, u"G_CV_CAMPOSRELATORIO"_s);
    EXPECT_EQ(f->ToolBarOrdem->Generator, u"G_CV_ORDEMRELATORIO"_s);
    EXPECT_EQ(f->ToolBarAcumuladores->Generator, u"G_CV_ACUMULADORESRELATORIO"_s);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_GT(f->cds()->PegaPk(), 1000000000);
    EXPECT_EQ(f->cds()->FieldByName(u"FLAGSISTEMA")->AsString(), u"S"_s);
    EXPECT_TRUE(f->DbENCodigo->isEnabled()); // the code is typed
    // a system layout may be changed under maintenance
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
    f->ToolBar->PosicionaRegistro(1000000013, true);
    f->ToolBar->BotaoAltera->Click();
    EXPECT_EQ(f->ToolBar->Estado, 2);
}

TEST_F(CadConfigRelatorios, NovoLayoutColunasCombosEGravacaoDasQuebras) {
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_LT(f->cds()->PegaPk(), 1000000000);
    EXPECT_EQ(f->cds()->FieldByName(u"FLAGSISTEMA")->AsString(), u"N"_s);
    EXPECT_EQ(f->cds()->FieldByName(u"LINHASPORPOLEGADA")->AsInteger(), 6);
    EXPECT_EQ(f->EdColunas->text(), u"131"_s); // condensed portrait by default
    f->cds()->FieldByName(u"PAISAGEM")->SetAsString(u"S"_s);
    EXPECT_EQ(f->EdColunas->text(), u"191"_s);
    f->cds()->FieldByName(u"IMPRIMECOMPACTADO")->SetAsString(u"N"_s);
    EXPECT_EQ(f->EdColunas->text(), u"111"_s);
    // the combos follow the report type
    f->CarregaNomesTipo(12);
    EXPECT_EQ(f->DbCBCampo->GetItems(),
              (QStringList{u"CLIENTES"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"FORNECEDORES"_s}));
    f->CarregaNomesTipo(13);
    EXPECT_EQ(f->DbCBCampoOrdem->GetItems(), (QStringList{u"CODIGO"_s, u"DESCRICAO"_s}));
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();

    const int pk = CriaLayout(*f);
    // the break-start area names the sort row inserted in the same save
    EXPECT_EQ(
        Conta(QByteArray(
                  "select count(*) from AREASRELATORIO A join ORDEMRELATORIO O on O.PK = "
                  "A.FK_ORDEMRELATORIO where A.FK_TIPOAREARELATORIO = 3 and O.FK_LAYOUTSCUSTOMIZADOS = " +
                  QByteArray::number(pk))
                  .constData()),
        1);
    EXPECT_EQ(Conta(QByteArray("select count(*) from CAMPOSRELATORIO C join AREASRELATORIO A on A.PK = "
                               "C.FK_AREASRELATORIO where A.FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(pk))
                        .constData()),
              5);
    f->grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CadConfigRelatorios.png"));
    f->PCConfiguracao->setCurrentIndex(1);
    f->cdsAreas()->Locate(u"FK_TIPOAREARELATORIO"_s, 4);
    f->grab().save(QString::fromUtf8(LUMETRA_BINARY_DIR "/CadConfigRelatoriosAreas.png"));

    // a layout whose areas point at its sort rows is deleted
    Respostas = {6};
    f->ToolBar->BotaoExclue->Click();
    EXPECT_EQ(
        Conta(QByteArray("select count(*) from LAYOUTSCUSTOMIZADOS where PK = " + QByteArray::number(pk))
                  .constData()),
        0);
    EXPECT_EQ(Conta(QByteArray("select count(*) from AREASRELATORIO where FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(pk))
                        .constData()),
              0);
}

TEST_F(CadConfigRelatorios, RegrasDaOrdemDasAreasEDosCampos) {
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"CODIGO")->SetAsInteger(502);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"REGRAS"_s);
    f->cds()->FieldByName(u"FK_SELECTSRELATORIOS")->SetAsInteger(13);
    f->CarregaNomesTipo(13);

    // column and formula of a sort row exclude each other
    f->ToolBarOrdem->BotaoInclue->Click();
    TClientDataSet& o = *f->cdsOrdem();
    o.FieldByName(u"CALCULADO")->SetAsString(u"DESCRICAO"_s);
    o.FieldByName(u"NOMECAMPO")->SetAsString(u"CODIGO"_s);
    Respostas = {6};
    bool valido = true;
    f->DbCBCampoOrdem->Corvane()->OnValida(f->DbCBCampoOrdem, valido);
    EXPECT_TRUE(valido);
    EXPECT_EQ(Textos.last(), u"\"Campo de Ordenação\" e \"Ordenação Calculada\" são mutuamente exclusivos.\r"
                             "Gostaria de eliminar \"Ordenação Calculada\"?"_s);
    EXPECT_TRUE(o.FieldByName(u"CALCULADO")->IsNull() || o.FieldByName(u"CALCULADO")->AsString().isEmpty());
    // a sort formula names only the SELECT's columns
    f->DbECOrdemCalculada->setText(u"QTD + 1"_s);
    valido = true;
    f->DbECOrdemCalculada->Corvane()->OnValida(f->DbECOrdemCalculada, valido);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos.last(), u"Expressão Inválida."_s);
    f->DbECOrdemCalculada->setText(u"DESCRICAO"_s);
    Respostas = {7}; // keeps the column: the formula is refused
    valido = true;
    f->DbECOrdemCalculada->Corvane()->OnValida(f->DbECOrdemCalculada, valido);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos.last(), u"\"Campo de Ordenação\" e \"Ordenação Calculada\" são mutuamente exclusivos.\r"
                             "Gostaria de eliminar \"Campo de Ordenação\"?"_s);
    o.FieldByName(u"QUEBRA")->SetAsString(u"N"_s);
    const int ordem = GravaDetalhe(f->ToolBarOrdem);

    // break rows only for break start and end
    f->ToolBarAreas->BotaoInclue->Click();
    TClientDataSet& a = *f->cdsAreas();
    EXPECT_EQ(a.FieldByName(u"CODIGO")->AsInteger(), 1);
    EXPECT_EQ(a.FieldByName(u"ALTURALINHA")->AsInteger(), 1);
    a.FieldByName(u"FK_TIPOAREARELATORIO")->SetAsInteger(4);
    EXPECT_FALSE(f->DbLCQuebra->isEnabled()); // off for a detail area
    a.FieldByName(u"FK_ORDEMRELATORIO")->SetAsInteger(ordem);
    valido = true;
    f->DbLCQuebra->Corvane()->OnValida(f->DbLCQuebra, valido);
    EXPECT_EQ(Textos.last(), u"Campo Quebra desnecessário se Tipo da Área não for Inicio/Fim de Quebra."_s);
    EXPECT_TRUE(a.FieldByName(u"FK_ORDEMRELATORIO")->IsNull());
    a.FieldByName(u"FK_TIPOAREARELATORIO")->SetAsInteger(3);
    valido = true;
    f->DbLCQuebra->Corvane()->OnValida(f->DbLCQuebra, valido);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos.last(), u"Campo Quebra obrigatório se Tipo=Inicio/Fim de Quebra."_s);
    a.FieldByName(u"FK_ORDEMRELATORIO")->SetAsInteger(ordem); // QUEBRA "N"
    ASSERT_EQ(a.FieldByName(u"FK_ORDEMRELATORIO")->AsInteger(), ordem) << Textos.join(u" / "_s).toStdString();
    valido = true;
    f->DbLCQuebra->Corvane()->OnValida(f->DbLCQuebra, valido);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos.last(), u"Somente serão aceitos campos definidos como \"Quebra\""_s);
    a.FieldByName(u"FK_TIPOAREARELATORIO")->SetAsInteger(4);
    a.FieldByName(u"FK_ORDEMRELATORIO")->Clear();
    GravaDetalhe(f->ToolBarAreas);

    // an accumulator of the layout may be named by formulas of the fields
    f->ToolBarAcumuladores->BotaoInclue->Click();
    f->cdsAcumuladores()->FieldByName(u"FK_TIPOCAMPORESUMO")->SetAsInteger(1);
    f->cdsAcumuladores()->FieldByName(u"NOME")->SetAsString(u"SOMA"_s);
    f->cdsAcumuladores()->FieldByName(u"EXPRESSAOAACUMULAR")->SetAsString(u"CODIGO"_s);
    GravaDetalhe(f->ToolBarAcumuladores);
    EXPECT_EQ(f->NomesAcumuladores(), QStringList{u"SOMA"_s});

    f->ToolBarCampos->BotaoInclue->Click();
    EXPECT_EQ(f->cdsCampos()->FieldByName(u"FK_TIPOCAMPO")->AsInteger(), 2);
    EXPECT_EQ(f->cdsCampos()->FieldByName(u"SEPARADORMILHAR")->AsString(), u"N"_s);
    f->DbENLinha->setText(u"2"_s);
    valido = true;
    f->DbENLinha->Corvane()->OnValida(f->DbENLinha, valido);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos.last(), u"Linha maior que a altura em linhas da area."_s);
    f->DbECCalculado->setText(u"soma * 2"_s);
    valido = true;
    f->DbECCalculado->Corvane()->OnValida(f->DbECCalculado, valido);
    EXPECT_TRUE(valido);
    f->DbECCalculado->setText(u"MD_COR"_s);
    valido = true;
    f->DbECCalculado->Corvane()->OnValida(f->DbECCalculado, valido);
    EXPECT_FALSE(valido);
}

TEST_F(CadConfigRelatorios, ReposicionaMoveCadaCampoUmaVez) {
    auto f = Abre(0);
    const int pk = CriaLayout(*f);
    ASSERT_GT(pk, 0);
    // the report end has fields on line 2: shift columns +3 on line 2, column 1..7
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    ASSERT_TRUE(f->cdsAreas()->Locate(u"FK_TIPOAREARELATORIO"_s, 7));
    ASSERT_EQ(f->cdsCampos()->RecordCount(), 2);
    EXPECT_TRUE(f->BtnReposiciona->isEnabled());
    MostraReposicionaLinhaColuna2 = [](TLibReposicionaLinhaColuna2& d) {
        d.RBColunas->setChecked(true);
        d.ENDeslocamento->SetAsInteger(3);
        d.ENLinhaDe->SetAsInteger(2);
        d.ENLinhaAte->SetAsInteger(2);
        d.ENColunaDe->SetAsInteger(1);
        d.ENColunaAte->SetAsInteger(7);
        return true;
    };
    f->ReposicionaCampos();
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(Conta(QByteArray("select count(*) from CAMPOSRELATORIO C join AREASRELATORIO A on A.PK = "
                               "C.FK_AREASRELATORIO where A.FK_TIPOAREARELATORIO = 7 and C.COLUNA = 4 and "
                               "C.TEXTOFIXO = 'Total:' and A.FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(pk))
                        .constData()),
              1);
    EXPECT_EQ(Conta(QByteArray("select count(*) from CAMPOSRELATORIO C join AREASRELATORIO A on A.PK = "
                               "C.FK_AREASRELATORIO where A.FK_TIPOAREARELATORIO = 7 and C.COLUNA = 8 and "
                               "A.FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(pk))
                        .constData()),
              1);
}

TEST_F(CadConfigRelatorios, ExportaEImportaComNovasChaves) {
    auto f = Abre(0);
    const int pk = CriaLayout(*f);
    ASSERT_GT(pk, 0);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"layout.txt"_s);
    TCadConfigRelatorios::DialogoSalvarArquivo = [&](const QString& Titulo, const QString& Sugerido,
                                                     const QString& Filtro) {
        EXPECT_EQ(Titulo, u"Exportar no arquivo:"_s);
        EXPECT_EQ(Sugerido, u"Configuração de Relatório 501"_s);
        EXPECT_EQ(Filtro, u"Documento de Texto (TXT)|*.txt"_s);
        return arquivo;
    };
    f->BtnExporta->click();
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString texto = f->ExportaLayout();
    // a user layout travels without its keys
    EXPECT_TRUE(texto.contains(u"G_LayoutsCustomizados"_s));
    EXPECT_FALSE(texto.contains(u"\r\nPK=%1\r\n"_s.arg(pk)));
    EXPECT_TRUE(texto.contains(u"\r\nPK=\r\n"_s));

    TCadConfigRelatorios::DialogoAbrirArquivo = [&](const QString& Titulo, const QString&, const QString&) {
        EXPECT_EQ(Titulo, u"Importar do arquivo:"_s);
        return arquivo;
    };
    f->BtnImporta->click();
    const int novo = f->cds()->PegaPk();
    EXPECT_NE(novo, pk);
    EXPECT_EQ(Conta("select count(*) from LAYOUTSCUSTOMIZADOS where DESCRICAO = 'REGIOES POR CODIGO'"), 2);
    // the imported break-start area names the imported sort row
    EXPECT_EQ(Conta(QByteArray("select count(*) from AREASRELATORIO A join ORDEMRELATORIO O on O.PK = "
                               "A.FK_ORDEMRELATORIO where A.FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(novo) +
                               " and O.FK_LAYOUTSCUSTOMIZADOS = " + QByteArray::number(novo))
                        .constData()),
              1);
    EXPECT_EQ(Conta(QByteArray("select count(*) from CAMPOSRELATORIO C join AREASRELATORIO A on A.PK = "
                               "C.FK_AREASRELATORIO where A.FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(novo))
                        .constData()),
              5);

    // the imported layout prints the company's regions, one group per code, with the count at the end
    Executa("INSERT INTO EMPRESAS (PK, CODIGO, NOME) VALUES (1, 1, 'EMPRESA TESTE')");
    Executa("INSERT INTO REGIAO (PK, CODREGIAO, DESCRICAO, FK_EMPRESAS) VALUES (1, 7, 'OESTE', 1)");
    Executa("INSERT INTO REGIAO (PK, CODREGIAO, DESCRICAO, FK_EMPRESAS) VALUES (2, 2, 'NORDESTE', 1)");
    {
        TSaidaTextoTeste saida(dir.filePath(u"importado.txt"_s));
        ExecutaRelatorioCustomizado(
            nullptr, novo, u"Regiões importadas"_s,
            {u"FK_Empresas=1"_s, u"FK_GrupoEmpresas=0"_s, u"CodigoInicial=0"_s, u"CodigoFinal=999999"_s});
        const QByteArray gerado = saida.Gerado();
        EXPECT_EQ(gerado, TSaidaTextoTeste::Esperado("layout_importado.txt", gerado));
    }

    // a missing file is named in the message
    TCadConfigRelatorios::DialogoAbrirArquivo = [&](const QString&, const QString&, const QString&) {
        return dir.filePath(u"nada.txt"_s);
    };
    f->BtnImporta->click();
    EXPECT_EQ(Textos.last(), dir.filePath(u"nada.txt"_s) + u" não localizado."_s);
}

TEST_F(CadConfigRelatorios, ExportacaoDoLayoutDoSistemaLevaAsChaves) {
    auto f = Abre(1000000013);
    const QString texto = f->ExportaLayout();
    EXPECT_TRUE(texto.contains(u"\r\nPK=1000000013\r\n"_s));
    EXPECT_FALSE(texto.contains(u"G_LayoutsCustomizados"_s));
}

// A report type with a purpose of user-defined fields offers them in the combos ("MD_" and the
// name in capitals, only those in use) but formulas may not name them.
TEST_F(CadConfigRelatorios, CamposMDSoNosCombos) {
    Executa("INSERT INTO FINALIDADECAMPOSMD (PK, NOMETABELAMD, NOMETABELAPAI, NOMEFKPAI, CODIGO, DESCRICAO) "
            "VALUES (1, 'ENTIDADESMD', 'ENTIDADES', 'FK_ENTIDADES', 1, 'Entidades')");
    Executa("INSERT INTO CAMPOSMD (PK, FK_TIPOCAMPO, NOMECAMPO, TAMANHOCARACTER, CODIGO, FK_FINALIDADECAMPOSMD, "
            "CRIA) VALUES (1, 1, 'Cor', 10, 1, 1, 'S')");
    Executa("INSERT INTO CAMPOSMD (PK, FK_TIPOCAMPO, NOMECAMPO, TAMANHOCARACTER, CODIGO, FK_FINALIDADECAMPOSMD, "
            "CRIA) VALUES (2, 2, 'Peso', 0, 2, 1, 'N')");
    Executa("INSERT INTO SELECTSRELATORIOS (PK, FK_FINALIDADECAMPOSMD, CODIGO, DESCRICAO, TEXTOSQL) VALUES "
            "(9050, 1, 9050, 'Entidades', 'select E.NOME as NOME, E.PK as CHAVE from ENTIDADES E')");
    auto f = Abre(0);
    f->ToolBar->BotaoInclue->Click();
    f->CarregaNomesTipo(9050);
    EXPECT_EQ(f->DbCBCampo->GetItems(), (QStringList{u"CHAVE"_s, u"MD_COR"_s, u"NOME"_s}));
    EXPECT_EQ(f->DbCBCampoOrdem->GetItems(), (QStringList{u"CHAVE"_s, u"MD_COR"_s, u"NOME"_s}));
    EXPECT_EQ(f->Aliases(), (QStringList{u"NOME"_s, u"CHAVE"_s}));
    f->ToolBarAreas->BotaoInclue->Click();
    f->cdsAreas()->FieldByName(u"FK_TIPOAREARELATORIO")->SetAsInteger(4);
    GravaDetalhe(f->ToolBarAreas);
    f->ToolBarCampos->BotaoInclue->Click();
    f->DbECCalculado->setText(u"MD_COR"_s);
    bool valido = true;
    f->DbECCalculado->Corvane()->OnValida(f->DbECCalculado, valido);
    EXPECT_FALSE(valido);
    EXPECT_EQ(Textos.last(), u"Expressão Inválida."_s);
}

// Deleting a sort row that an area uses as its break row warns and goes on.
TEST_F(CadConfigRelatorios, ExcluirOrdemDeQuebraAvisaEContinua) {
    auto f = Abre(0);
    const int pk = CriaLayout(*f);
    ASSERT_GT(pk, 0);
    f->ToolBar->BotaoAltera->Click();
    ASSERT_EQ(f->ToolBar->Estado, 2);
    ASSERT_EQ(f->cdsOrdem()->RecordCount(), 1);
    Respostas = {6};
    f->ToolBarOrdem->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Ordem já possui área de quebra cadastrada."_s));
    EXPECT_EQ(f->cdsOrdem()->RecordCount(), 0);
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}


// Shifting fields is part of editing the layout: while the layout is only browsed the button is
// off (a shift then could not be saved); once the layout is edited the shift is saved with it.
TEST_F(CadConfigRelatorios, ReposicionaSoComOLayoutEmEdicao) {
    auto f = Abre(0);
    const int pk = CriaLayout(*f);
    ASSERT_GT(pk, 0);
    ASSERT_EQ(f->ToolBar->Estado, 0);
    f->PCConfiguracao->setCurrentIndex(1);
    f->PCArea->setCurrentIndex(0);
    ASSERT_TRUE(f->cdsAreas()->Locate(u"FK_TIPOAREARELATORIO"_s, 7));
    int dialogos = 0;
    MostraReposicionaLinhaColuna2 = [&dialogos](TLibReposicionaLinhaColuna2& d) {
        ++dialogos;
        d.RBColunas->setChecked(true);
        d.ENDeslocamento->SetAsInteger(3);
        return true;
    };
    EXPECT_FALSE(f->BtnReposiciona->isEnabled());
    QTest::mouseClick(f->BtnReposiciona, Qt::LeftButton);
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(f->cds()->ChangeCount(), 0);

    QTest::mouseClick(f->ToolBar->BotaoAltera, Qt::LeftButton);
    ASSERT_EQ(f->ToolBar->Estado, 2);
    ASSERT_TRUE(f->cdsAreas()->Locate(u"FK_TIPOAREARELATORIO"_s, 7));
    EXPECT_TRUE(f->BtnReposiciona->isEnabled());
    QTest::mouseClick(f->BtnReposiciona, Qt::LeftButton);
    EXPECT_EQ(dialogos, 1);
    QTest::mouseClick(f->ToolBar->BotaoGrava, Qt::LeftButton);
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" / "_s).toStdString();
    // both fields of the report end moved three columns: 1 -> 4 and 8 -> 11
    EXPECT_EQ(Conta(QByteArray("select count(*) from CAMPOSRELATORIO C join AREASRELATORIO A on A.PK = "
                               "C.FK_AREASRELATORIO where A.FK_TIPOAREARELATORIO = 7 and C.COLUNA in (4, 11) "
                               "and A.FK_LAYOUTSCUSTOMIZADOS = " +
                               QByteArray::number(pk))
                        .constData()),
              2);
    EXPECT_FALSE(f->BtnReposiciona->isEnabled());
}

} // namespace

} // namespace teste_f_cad_config_relatorios
