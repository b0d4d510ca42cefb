/*
 * Builds the register screen of charge types on top of the common register form. The constructor
 * binds two edits to the dataset, then sets the grid, the toolbar search and the key generator.
 * AbreCadTipoCobranca creates the form and hands it, with the wanted key, to the opening routine
 * shared by the registers.
 */
#include "payables/FCadTipoCobranca.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"

using namespace Qt::StringLiterals;

TCadTipoCobranca::TCadTipoCobranca(QWidget* owner)
    : TCadastroBase(owner, u"CadTipoCobranca"_s, u"Tipo de Cobrança"_s, u"DMCadTipoCobranca"_s,
                    u"dspTipoCobranca"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"9999"_s, u"CODIGO"_s,    u"Código"_s);
    // Only the description is marked mandatory here; the picture 9999 limits the code above to
    // four digits.
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},        u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(30);
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, u"Descrição"_s}});

    // a code names one charge type in the whole database
    ValidaCodigoUnico(DbENCodigo, u"TipoCobranca"_s, u"Codigo"_s);

    cds()->SetIndexFieldNames(u"CODIGO"_s);
    ToolBar->setObjectName(u"TBarTipoCobranca"_s);
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Descricao|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"TIPO DE COBRANÇA"_s);
    ToolBar->Generator = u"G_TIPOCOBRANCA"_s;
    // printing is the list report's selection, offered when this build has it
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) {
        ExecutaAbertura(u"AbreSelRelatorioTipoCobranca"_s, this);
    };
    // Runs after the toolbar enters consultation mode, so the button is switched off again each
    // time. Without a registered report the handler above would have nothing to open.
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        if (!AberturaRegistrada(u"AbreSelRelatorioTipoCobranca"_s)) ToolBar->BotaoImprime->setEnabled(false);
    };
}

int AbreCadTipoCobranca(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadTipoCobranca(Owner), Pk);
}
