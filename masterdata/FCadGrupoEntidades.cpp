#include "masterdata/FCadGrupoEntidades.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/DataSource.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {
// The company or group condition of a register's rows, with the keys of the environment.
QString CondicaoEmpresa(const QString& alias) {
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    if (grupo != 0) return QStringLiteral("%1FK_GRUPOEMPRESAS = %2").arg(alias).arg(grupo);
    return QStringLiteral("%1FK_EMPRESAS = %2").arg(alias).arg(empresa);
}
} // namespace

TCadGrupoEntidades::TCadGrupoEntidades(QWidget* owner)
    : TCadastroBase(owner, QStringLiteral("CadGrupoEntidades"),
                    QStringLiteral("Grupos de Clientes/Fornecedores"), QStringLiteral("DmCadGrupoEntidades"),
                    QStringLiteral("dspCadGrupoEntidades")) {
    UsaEmpresa = true;
    DbENCodigoGrupo = new TCvDbEditNum(PanelDados);
    DbENCodigoGrupo->setObjectName(QStringLiteral("DbENCodigoGrupo"));
    DbENCodigoGrupo->SetPicture(QStringLiteral("999999"));
    DbENCodigoGrupo->SetDataSource(DataSource());
    DbENCodigoGrupo->SetDataField(QStringLiteral("CODIGOGRUPO"));
    AdicionaCampo(QStringLiteral("Código"), DbENCodigoGrupo);
    DbECDescricao = new TCvDbEditChar(PanelDados);
    DbECDescricao->setObjectName(QStringLiteral("DbECDescricao"));
    DbECDescricao->SetMaxLength(30);
    DbECDescricao->SetDataSource(DataSource());
    DbECDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    DbECDescricao->Corvane()->Obrigatorio = true;
    AdicionaCampo(QStringLiteral("Descrição"), DbECDescricao);
    DbCBUtilizaClientes = new TCvDbCheckBox(PanelDados);
    DbCBUtilizaClientes->setObjectName(QStringLiteral("DbCBUtilizaClientes"));
    DbCBUtilizaClientes->setText(QStringLiteral("Usa em clientes"));
    DbCBUtilizaClientes->SetDataSource(DataSource());
    DbCBUtilizaClientes->SetDataField(QStringLiteral("UTILIZACLIENTES"));
    campos_->addRow(QString(), DbCBUtilizaClientes);
    DbCBUtilizaFornecedores = new TCvDbCheckBox(PanelDados);
    DbCBUtilizaFornecedores->setObjectName(QStringLiteral("DbCBUtilizaFornecedores"));
    DbCBUtilizaFornecedores->setText(QStringLiteral("Usa em fornecedores"));
    DbCBUtilizaFornecedores->SetDataSource(DataSource());
    DbCBUtilizaFornecedores->SetDataField(QStringLiteral("UTILIZAFORNECEDORES"));
    campos_->addRow(QString(), DbCBUtilizaFornecedores);

    // Allowed histories: a list of the group's rows that travel with the group's save.
    cdsHistoricos_ = std::make_unique<TCvClientDataSet>(QStringLiteral("cdsHistoricosGrupoEntidades"), this);
    fonteHistoricos_ = new TDataSource(this);
    fonteHistoricos_->SetDataSet(cdsHistoricos_.get());
    GBHistoricos = new TCvGroupBoxDetalhe(PanelDados);
    GBHistoricos->setObjectName(QStringLiteral("GBHistoricos"));
    GBHistoricos->setTitle(QStringLiteral("Históricos Permitidos"));
    auto* gv = new QVBoxLayout(GBHistoricos);
    ToolBarHistoricos = new TCvToolBarDetalhe(GBHistoricos);
    ToolBarHistoricos->setObjectName(QStringLiteral("ToolBarHistoricos"));
    CriaBotoesToolBarDetalhe(ToolBarHistoricos);
    gv->addWidget(ToolBarHistoricos);
    auto* linha = new QFormLayout;
    DbENCodigoHistorico = new TCvDbEditNum(GBHistoricos);
    DbENCodigoHistorico->setObjectName(QStringLiteral("DbENCodigoHistorico"));
    DbENCodigoHistorico->SetPicture(QStringLiteral("999999"));
    DbENCodigoHistorico->SetDataSource(fonteHistoricos_);
    DbENCodigoHistorico->SetDataField(QStringLiteral("CODIGOHISTORICO"));
    DbENCodigoHistorico->Corvane()->Obrigatorio = true;
    linha->addRow(QStringLiteral("Cód.Histórico"), DbENCodigoHistorico);
    DbECDescricaoHistorico = new TCvDbEditChar(GBHistoricos);
    DbECDescricaoHistorico->setObjectName(QStringLiteral("DbECDescricaoHistorico"));
    DbECDescricaoHistorico->SetDataSource(fonteHistoricos_);
    DbECDescricaoHistorico->SetDataField(QStringLiteral("DESCRICAO"));
    DbECDescricaoHistorico->setFocusPolicy(Qt::NoFocus);
    linha->addRow(QStringLiteral("Descrição"), DbECDescricaoHistorico);
    gv->addLayout(linha);
    GridHistoricos = new TCvDbGrid(GBHistoricos);
    GridHistoricos->setObjectName(QStringLiteral("GridHistoricos"));
    GridHistoricos->SetDataSource(fonteHistoricos_);
    GridHistoricos->SetColunas({QStringLiteral("CODIGOHISTORICO"), QStringLiteral("DESCRICAO")});
    gv->addWidget(GridHistoricos);
    campos_->addRow(GBHistoricos);

    ToolBarHistoricos->DataSet = cdsHistoricos_.get();
    ToolBarHistoricos->Grid = GridHistoricos;
    ToolBarHistoricos->FieldMaster = QStringLiteral("PK");
    ToolBarHistoricos->FieldLink = QStringLiteral("FK_GRUPOENTIDADES");
    ToolBarHistoricos->Generator = QStringLiteral("G_HISTORICOSGRUPOENTIDADES");
    ToolBarHistoricos->SetToolBarMaster(ToolBar);
    // a history appears once per group
    ToolBarHistoricos->SetCampoChave(DbENCodigoHistorico);
    // choosing a history by its code brings its key and description into the row
    DbENCodigoHistorico->SetOnValida([this](QObject*, bool& lValido) {
        const QString codigo = QString::number(qint64(DbENCodigoHistorico->AsFloat()));
        QStringList valores;
        if (!ExisteRegistro(QStringLiteral("Historico"), QStringLiteral("CodigoHistorico"), codigo,
                            CondicaoEmpresa(QString()), QStringLiteral("PK;DESCRICAO"), &valores, false)) {
            MensagemComponente(QStringLiteral("Histórico não cadastrado."), 1, 2);
            lValido = false;
            return;
        }
        cdsHistoricos_->FieldByName(u"FK_HISTORICO")->SetAsString(valores.value(0));
        cdsHistoricos_->FieldByName(u"DESCRICAO")->SetAsString(valores.value(1));
    });

    // the group's code belongs to one group of the company or group
    DbENCodigoGrupo->SetOnValida([this](QObject*, bool& lValido) {
        const QString codigo = QString::number(qint64(DbENCodigoGrupo->AsFloat()));
        if (ExisteRegistro(QStringLiteral("GrupoEntidades"), QStringLiteral("CodigoGrupo"), codigo,
                           CondicaoEmpresa(QString()) + QStringLiteral(" and PK <> ") +
                               QString::number(cds()->PegaPk()),
                           QString(), nullptr, false)) {
            MensagemComponente(QStringLiteral("Código já existe"), 1, 2);
            lValido = false;
        }
    });

    ToolBar->SetCampoChave(DbENCodigoGrupo);
    Parametros = {QStringLiteral("FK_GRUPOEMPRESAS"), QStringLiteral("FK_EMPRESAS"),
                  QStringLiteral("TipoSelect"), QStringLiteral("PK")};
    ToolBar->CamposPesquisa = QStringLiteral(
        "CODIGOGRUPO|Código;DESCRICAO|Descrição;UTILIZACLIENTES|Usa em Clientes;UTILIZAFORNECEDORES|Usa em "
        "Fornecedores;");
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(QStringLiteral("GRUPO ENTIDADES"));
    ToolBar->Generator = QStringLiteral("G_GRUPOENTIDADES");
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        if (cds()->State() != dsInsert) return;
        if (Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), QStringLiteral("FK_EMPRESAS"),
                                      QStringLiteral("FK_GRUPOEMPRESAS"));
        cds()->FieldByName(u"UTILIZACLIENTES")->SetAsString(QStringLiteral("S"));
        cds()->FieldByName(u"UTILIZAFORNECEDORES")->SetAsString(QStringLiteral("S"));
    };
    // the list report comes with the report selection forms
    ToolBar->OnAfterModoConsulta = [this](QObject*) { ToolBar->BotaoImprime->setEnabled(false); };
    resize(600, 520);
}

TCadGrupoEntidades::~TCadGrupoEntidades() {
    fonteHistoricos_->SetDataSet(nullptr);
    cdsHistoricos_->SetDataSetField(nullptr);
}

void TCadGrupoEntidades::AposAbrir() {
    // the histories are the nested rows of the group's packet
    if (!cdsHistoricos_->DataSetField())
        if (TField* f = cds()->FindField(u"qHistoricosGrupoEntidades")) cdsHistoricos_->SetDataSetField(f);
}

int AbreCadGrupoEntidades(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadGrupoEntidades(Owner), Pk);
}
