#include "masterdata/FCadTipoContato.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"

using namespace Qt::StringLiterals;

TCadTipoContato::TCadTipoContato(QWidget* owner)
    : TCadastroBase(owner, u"CadTipoContato"_s, u"Tipo de Contato"_s,
                    u"DmCadTipoContato"_s, u"dspCadTipoContato"_s) {
    DbENCodigo = new TCvDbEditNum(PanelDados);
    DbENCodigo->setObjectName(u"DbENCodigo"_s);
    DbENCodigo->SetPicture(u"999999"_s);
    DbENCodigo->SetDataSource(DataSource());
    DbENCodigo->SetDataField(u"CODIGO"_s);
    DbENCodigo->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Código"_s, DbENCodigo);
    DbECDescricao = new TCvDbEditChar(PanelDados);
    DbECDescricao->setObjectName(u"DbECDescricao"_s);
    DbECDescricao->SetMaxLength(30);
    DbECDescricao->SetDataSource(DataSource());
    DbECDescricao->SetDataField(u"DESCRICAO"_s);
    DbECDescricao->Corvane()->Obrigatorio = true;
    AdicionaCampo(u"Descrição"_s, DbECDescricao);

    // a code belongs to one contact type only
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        const QString codigo = QString::number(qint64(DbENCodigo->AsFloat()));
        if (ExisteRegistro(u"TipoContatos"_s, u"Codigo"_s, codigo,
                           u"PK <> "_s + QString::number(cds()->PegaPk()), QString(), nullptr,
                           false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });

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
