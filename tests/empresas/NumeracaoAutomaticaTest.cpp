#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FCadRegiao.h"
#include "platform/dataset/Field.h"

using namespace Qt::StringLiterals;

namespace {

class Numeracao : public EmpresasTeste {
protected:
    // A region saved through the form with the code left empty; the code the form shows after.
    int GravaRegiao(TCadRegiao& f, const QString& descricao) {
        f.ToolBar->BotaoInclue->Click();
        EXPECT_EQ(f.ToolBar->Estado, 1);
        EXPECT_FALSE(f.DbENCodRegiao->isEnabled());
        f.cds()->FieldByName(u"DESCRICAO")->SetAsString(descricao);
        f.ToolBar->BotaoGrava->Click();
        EXPECT_EQ(f.ToolBar->Estado, 0);
        return f.cds()->FieldByName(u"CODREGIAO")->AsInteger();
    }
};

TEST_F(Numeracao, UmEDoisDepoisDeInicioZero) {
    // the group's rule for regions, starting at 0
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_GRUPOEMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO)"
            " values (1, 10, 17, 'S', 0)"_s);
    auto f = std::make_unique<TCadRegiao>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    EXPECT_TRUE(f->ToolBar->NumeracaoAutomatica());
    EXPECT_EQ(GravaRegiao(*f, u"NORTE"_s), 1);
    EXPECT_EQ(GravaRegiao(*f, u"SUL"_s), 2);
    EXPECT_EQ(Conta(u"select count(*) from REGIAO where FK_GRUPOEMPRESAS = 10 and CODREGIAO in (1, 2)"_s), 2);
    EXPECT_EQ(Conta(u"select IRESULT from P_SEQUENCIAATUAL(null, 10, 17)"_s), 2);
}

TEST_F(Numeracao, RegraDoGrupoVistaPelasDuasEmpresas) {
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_GRUPOEMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO)"
            " values (1, 10, 17, 'S', 100)"_s);
    {
        auto f = std::make_unique<TCadRegiao>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        ASSERT_TRUE(f->Inicializa(0));
        f->show();
        EXPECT_EQ(GravaRegiao(*f, u"NORTE"_s), 101);
    }
    // the other company of the group draws from the same sequence
    Ambiente->PkEmpresa = cenario::kFilial;
    auto f = std::make_unique<TCadRegiao>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    EXPECT_TRUE(f->ToolBar->NumeracaoAutomatica());
    EXPECT_EQ(GravaRegiao(*f, u"SUL"_s), 102);
    // the form of this session closes before the next login replaces the connection it holds
    f.reset();
    // a company outside the group has no rule: its code is typed
    Conecta(QString::fromUtf16(cenario::kChefe), QString::fromUtf16(cenario::kSenhaChefe), cenario::kPkChefe);
    Ambiente->PkEmpresa = cenario::kAvulsa;
    Ambiente->PkGrupoEmpresas = 0;
    auto g = std::make_unique<TCadRegiao>(nullptr);
    ASSERT_TRUE(g->Inicializa(0));
    EXPECT_FALSE(g->ToolBar->NumeracaoAutomatica());
}

TEST_F(Numeracao, CodigoDigitadoOuRegraDesligadaFicamComoEstao) {
    struct Caso {
        const char* regra; // nullptr: no rule
        const char* codigo;
        int esperado; // 0: null
    };
    const Caso casos[] = {
        {"S", "55", 55},   // typed code kept, no number drawn
        {"N", "null", 0},  // rule off: nothing drawn
        {nullptr, "null", 0},
        {"S", "null", 1},
    };
    int pk = 1;
    for (const Caso& c : casos) {
        Executa(u"delete from PARAMETRONUMERACAO"_s);
        Executa(u"delete from CV_SEQUENCIA"_s);
        if (c.regra)
            Executa(u"insert into PARAMETRONUMERACAO (PK, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO)"
                    " values (1, 4, '%1', 0)"_s.arg(QLatin1String(c.regra)));
        Executa(u"insert into GRUPOEMPRESAS (PK, CODIGO, DESCRICAO) values (%1, %2, 'G')"_s.arg(100 + pk).arg(
            QLatin1String(c.codigo)));
        EXPECT_EQ(Valor(u"select coalesce(CODIGO, 0) from GRUPOEMPRESAS where PK = %1"_s.arg(100 + pk)).toInt(),
                  c.esperado)
            << (c.regra ? c.regra : "-") << " " << c.codigo;
        ++pk;
    }
    // every kind the registers name is there, with its flags
    EXPECT_EQ(Conta(u"select count(*) from TIPOCADASTRO where DESCRICAO in ('CLIENTES/FORNECEDORES', 'CENTRO CUSTO',"
                    " 'EMPRESA', 'GRUPO EMPRESAS', 'NIVEL ÁREAS EMPRESAS', 'ÁREAS EMPRESAS', 'RATEIO EMPRESAS',"
                    " 'RATEIO CENTRO CUSTO', 'HISTÓRICO', 'ADMINISTRADORA CARTÕES', 'CONFIGURAÇÃO REMESSA CNAB',"
                    " 'CONFIGURAÇÃO RETORNO CNAB', 'CONFIGURAÇÃO CHEQUE', 'IMAGENS', 'GRUPO ENTIDADES', 'REGIÃO',"
                    " 'TIPO CONTATOS')"_s),
              17);
    EXPECT_EQ(Conta(u"select count(*) from TIPOCADASTRO where UTILIZAEMPRESA is null or UTILIZAGRUPOEMPRESA is null"
                    " or CODIGO is null"_s),
              0);
}

// A company's rule and its group's rule for regions disagree: the form and the database follow one
// rule, that of the owner a region takes (the group, for a company of a group), so the code the
// form leaves empty is always drawn and a typed one is asked for when no number is drawn.
TEST_F(Numeracao, RegraDaEmpresaEDoGrupoDiscordam) {
    struct Caso {
        const char* empresa; // the company 1's rule
        const char* grupo;   // the group 10's rule
        bool automatica;
    };
    const Caso casos[] = {
        {"S", "N", false}, // the group's rule decides for its regions: typed
        {"N", "S", true},
        {"S", nullptr, false}, // a company's rule does not number what belongs to its group
        {nullptr, "S", true},
    };
    for (const Caso& c : casos) {
        Executa(u"delete from REGIAO"_s);
        Executa(u"delete from PARAMETRONUMERACAO"_s);
        Executa(u"delete from CV_SEQUENCIA"_s);
        if (c.empresa)
            Executa(
                u"insert into PARAMETRONUMERACAO (PK, FK_EMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO)"
                " values (1, 1, 17, '%1', 0)"_s.arg(QLatin1String(c.empresa)));
        if (c.grupo)
            Executa(u"insert into PARAMETRONUMERACAO (PK, FK_GRUPOEMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, "
                    u"ULTIMONUMERO)"
                    " values (2, 10, 17, '%1', 40)"_s.arg(QLatin1String(c.grupo)));
        auto f = std::make_unique<TCadRegiao>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        ASSERT_TRUE(f->Inicializa(0));
        f->show();
        EXPECT_EQ(f->ToolBar->NumeracaoAutomatica(), c.automatica) << c.empresa << " " << c.grupo;
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        EXPECT_EQ(f->DbENCodRegiao->isEnabled(), !c.automatica);
        if (!c.automatica) f->cds()->FieldByName(u"CODREGIAO")->SetAsInteger(7);
        f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"NORTE"_s);
        f->ToolBar->BotaoGrava->Click();
        ASSERT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
        // never a region without code: drawn from the group's sequence (41) or as typed
        EXPECT_EQ(Conta(u"select coalesce(max(CODREGIAO), 0) from REGIAO where FK_GRUPOEMPRESAS = 10"_s),
                  c.automatica ? 41 : 7)
            << c.empresa << " " << c.grupo;
        EXPECT_EQ(Conta(u"select count(*) from REGIAO where CODREGIAO is null"_s), 0);
    }
    // a company outside any group: its own rule decides
    Executa(u"delete from PARAMETRONUMERACAO"_s);
    Executa(u"insert into PARAMETRONUMERACAO (PK, FK_EMPRESAS, FK_TIPOCADASTRO, SEQUENCIAL, ULTIMONUMERO)"
            " values (3, 3, 17, 'S', 0)"_s);
    Conecta(QString::fromUtf16(cenario::kChefe), QString::fromUtf16(cenario::kSenhaChefe), cenario::kPkChefe);
    Ambiente->PkEmpresa = cenario::kAvulsa;
    Ambiente->PkGrupoEmpresas = 0;
    auto g = std::make_unique<TCadRegiao>(nullptr);
    ASSERT_TRUE(g->Inicializa(0));
    EXPECT_TRUE(g->ToolBar->NumeracaoAutomatica());
    EXPECT_EQ(Conta(u"select IRESULT from P_NUMERACAOAUTOMATICA('REGIÃO', 3, null)"_s), 1);
}

} // namespace
