#include "masterdata/FCadTipoContato.h"

#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"

using namespace Qt::StringLiterals;

TCadTipoContato::TCadTipoContato(QWidget* owner)
    : TCadastroBase(owner, u"CadTipoContato"_s, u"Tipo de Contato"_s,
                    u"DmCadTipoContato"_s, u"dspCadTipoContato"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo = c.Campo<TCvDbEditNum>(     u"DbENCodigo"_s,    u"999999"_s, u"CODIGO"_s,    u"Código"_s,    Obrigatorio);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},          u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on
    DbECDescricao->SetMaxLength(30);

    // a code belongs to one contact type only
    ValidaCodigoUnico(DbENCodigo, u"TipoContatos"_s, u"Codigo"_s);

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"TIPO CONTATOS"_s);
    ToolBar->Generator = u"G_TIPOCONTATOS"_s;
}

int AbreCadTipoContato(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadTipoContato(Owner), Pk);
}
