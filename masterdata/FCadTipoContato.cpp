#include "masterdata/FCadTipoContato.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"

TCadTipoContato::TCadTipoContato(QWidget* owner)
    : TCadastroBase(owner, QStringLiteral("CadTipoContato"), QStringLiteral("Tipo de Contato"),
                    QStringLiteral("DmCadTipoContato"), QStringLiteral("dspCadTipoContato")) {
    DbENCodigo = new TCvDbEditNum(PanelDados);
    DbENCodigo->setObjectName(QStringLiteral("DbENCodigo"));
    DbENCodigo->SetPicture(QStringLiteral("999999"));
    DbENCodigo->SetDataSource(DataSource());
    DbENCodigo->SetDataField(QStringLiteral("CODIGO"));
    DbENCodigo->Corvane()->Obrigatorio = true;
    AdicionaCampo(QStringLiteral("Código"), DbENCodigo);
    DbECDescricao = new TCvDbEditChar(PanelDados);
    DbECDescricao->setObjectName(QStringLiteral("DbECDescricao"));
    DbECDescricao->SetMaxLength(30);
    DbECDescricao->SetDataSource(DataSource());
    DbECDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    DbECDescricao->Corvane()->Obrigatorio = true;
    AdicionaCampo(QStringLiteral("Descrição"), DbECDescricao);

    // a code belongs to one contact type only
    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        const QString codigo = QString::number(qint64(DbENCodigo->AsFloat()));
        if (ExisteRegistro(QStringLiteral("TipoContatos"), QStringLiteral("Codigo"), codigo,
                           QStringLiteral("PK <> ") + QString::number(cds()->PegaPk()), QString(), nullptr,
                           false)) {
            MensagemComponente(QStringLiteral("Código já existe"), 1, 2);
            lValido = false;
        }
    });

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {QStringLiteral("TipoSelect"), QStringLiteral("PK")};
    ToolBar->CamposPesquisa = QStringLiteral("CODIGO|Código;DESCRICAO|Descrição;");
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(QStringLiteral("TIPO CONTATOS"));
    ToolBar->Generator = QStringLiteral("G_TIPOCONTATOS");
}

int AbreCadTipoContato(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadTipoContato(Owner), Pk);
}
