/*
 * Builds the register screen of document types on top of the common register form. The constructor
 * names the inherited panel and grid, binds a short text code and a description, and sets the
 * toolbar search and key generator. Validating the code asks the server whether another row
 * already has it.
 */
#include "payables/FCadTipoDocumento.h"

#include "components/CLibCustomDbEditChar.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"

#include <QFrame>

using namespace Qt::StringLiterals;

TCadTipoDocumento::TCadTipoDocumento(QWidget* owner)
    : TCadastroBase(owner, u"CadTipoDocumento"_s, u"Tipo Documento"_s, u"DmCadTipoDocumento"_s,
                    u"dspCadTipoDocumento"_s) {
    PanelDados->setObjectName(u"PTipoDocumento"_s);
    Grid->setObjectName(u"DbGTipoDocumento"_s);
    TCamposCadastro c = Campos();
    // clang-format off
    DbECCodigo    = c.Campo<TCvDbEditChar>( u"DbECCodigo"_s,    {}, u"CODIGO"_s,    u"Código"_s,    Obrigatorio);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {}, u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECCodigo->SetMaxLength(3);
    DbECDescricao->SetMaxLength(50);
    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"CODIGO"_s, u"Código"_s}, {u"DESCRICAO"_s, u"Descrição"_s}});

    // The code is text: it is looked up as typed (an empty code too), bound as a value.
    DbECCodigo->SetOnValida([this](QObject*, bool& lValido) {
        // The current row is left out by its key, so validating an unchanged code does not find
        // the row itself: with key 7 the condition reads PK <> 7.
        const QString condicao = u"PK <> "_s + QString::number(cds()->PegaPk());
        // The typed text is trimmed for the lookup, so a code followed by a space is compared
        // without it. Finding a row rejects the field through lValido; otherwise lValido keeps its
        // value.
        if (ExisteRegistro(u"TipoDocumento"_s, u"Codigo"_s, DbECCodigo->text().trimmed(), condicao, QString(),
                           nullptr, true)) {
            MensagemComponente(u"Código de Tipo de Documento já existe."_s, 1, 2);
            lValido = false;
        }
    });

    cds()->SetIndexFieldNames(u"CODIGO"_s);
    ToolBar->setObjectName(u"TBTipoDocumento"_s);
    ToolBar->SetCampoChave(DbECCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"Codigo|Código;Descricao|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_TIPODOCUMENTO"_s;
}

int AbreCadTipoDocumento(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadTipoDocumento(Owner), Pk);
}
