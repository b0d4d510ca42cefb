/*
 * Edits groups of clients and suppliers and, in the same form, the histories allowed to a group.
 * The allowed histories are nested rows of the group's packet: the constructor prepares their
 * dataset, source and toolbar, and AposAbrir attaches them once the master is open. A history
 * enters a row either by its typed code or through the history register behind the "+" button.
 * Both ways read it from the table under CondicaoEmpresa() and fill in what the row lacks, so that
 * key, code and description name the same history.
 */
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
#include "framework/LibAberturas.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/DataSource.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCadGrupoEntidades::TCadGrupoEntidades(QWidget* owner)
    : TCadastroBase(owner, u"CadGrupoEntidades"_s,
                    u"Grupos de Clientes/Fornecedores"_s, u"DmCadGrupoEntidades"_s,
                    u"dspCadGrupoEntidades"_s) {
    UsaEmpresa = true;
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigoGrupo = c.Campo<TCvDbEditNum>(          u"DbENCodigoGrupo"_s,         u"999999"_s, u"CODIGOGRUPO"_s,         u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>(           u"DbECDescricao"_s,           {},          u"DESCRICAO"_s,           u"Descrição"_s, Obrigatorio);
    DbCBUtilizaClientes = c.Campo<TCvDbCheckBox>(     u"DbCBUtilizaClientes"_s,     {},          u"UTILIZACLIENTES"_s,     u"Usa em clientes"_s);
    DbCBUtilizaFornecedores = c.Campo<TCvDbCheckBox>( u"DbCBUtilizaFornecedores"_s, {},          u"UTILIZAFORNECEDORES"_s, u"Usa em fornecedores"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(30);

    // Allowed histories: a list of the group's rows that travel with the group's save.
    cdsHistoricos_ = std::make_unique<TCvClientDataSet>(u"cdsHistoricosGrupoEntidades"_s, this);
    fonteHistoricos_ = new TDataSource(this);
    fonteHistoricos_->SetDataSet(cdsHistoricos_.get());
    GBHistoricos = new TCvGroupBoxDetalhe(PanelDados);
    GBHistoricos->setObjectName(u"GBHistoricos"_s);
    GBHistoricos->setTitle(u"Históricos Permitidos"_s);
    auto* gv = new QVBoxLayout(GBHistoricos);
    ToolBarHistoricos = new TCvToolBarDetalhe(GBHistoricos);
    ToolBarHistoricos->setObjectName(u"ToolBarHistoricos"_s);
    CriaBotoesToolBarDetalhe(ToolBarHistoricos);
    gv->addWidget(ToolBarHistoricos);
    auto* linha = new QFormLayout;
    // Fields made through h bind to the nested rows, while those made through c bind to the group.
    TCamposCadastro h(GBHistoricos, linha, fonteHistoricos_);
    // clang-format off
    DbENCodigoHistorico = h.Campo<TCvDbEditNum>(     u"DbENCodigoHistorico"_s,    u"999999"_s, u"CODIGOHISTORICO"_s, u"Cód.Histórico"_s, Obrigatorio);
    // Filled by the code's validation or by CadastroHistorico, which is why it is taken out of the
    // Tab order below.
    DbECDescricaoHistorico = h.Campo<TCvDbEditChar>( u"DbECDescricaoHistorico"_s, {},          u"DESCRICAO"_s,       u"Descrição"_s);
    // clang-format on
    DbECDescricaoHistorico->setFocusPolicy(Qt::NoFocus);
    // "+": the standard-history register on the row's history; the key chosen there comes back
    // into the row being typed
    BtnCadHistorico = new QPushButton(u"+"_s, GBHistoricos);
    BtnCadHistorico->setObjectName(u"BtnCadHistorico"_s);
    BtnCadHistorico->setToolTip(u"Cadastro de Históricos"_s);
    // A button that takes no focus leaves the cursor in the code field when it is clicked.
    BtnCadHistorico->setFocusPolicy(Qt::NoFocus);
    BtnCadHistorico->setFixedWidth(24);
    {
        int l = -1;
        QFormLayout::ItemRole papel;
        // Rebuilds the code's row as field plus button. Position and label are read first, because
        // after takeRow the layout no longer knows them.
        linha->getWidgetPosition(DbENCodigoHistorico, &l, &papel);
        QWidget* rotulo = linha->labelForField(DbENCodigoHistorico);
        const QFormLayout::TakeRowResult tirada = linha->takeRow(l);
        // takeRow hands over the two layout items and leaves their widgets alive, so deleting the
        // items loses neither the label nor the field.
        delete tirada.labelItem;
        delete tirada.fieldItem;
        // Inside this block h is the new row layout and hides the field builder of the same name.
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(DbENCodigoHistorico);
        h->addWidget(BtnCadHistorico);
        h->addStretch();
        // Goes back in at the index it was taken from, so the code stays above the description.
        linha->insertRow(l, rotulo, h);
    }
    connect(BtnCadHistorico, &QPushButton::clicked, this, [this] { CadastroHistorico(); });
    gv->addLayout(linha);
    GridHistoricos = new TCvDbGrid(GBHistoricos);
    GridHistoricos->setObjectName(u"GridHistoricos"_s);
    GridHistoricos->SetDataSource(fonteHistoricos_);
    GridHistoricos->SetColunas({u"CODIGOHISTORICO"_s, u"DESCRICAO"_s});
    gv->addWidget(GridHistoricos);
    campos_->addRow(GBHistoricos);

    ToolBarHistoricos->DataSet = cdsHistoricos_.get();
    ToolBarHistoricos->Grid = GridHistoricos;
    ToolBarHistoricos->FieldMaster = u"PK"_s;
    ToolBarHistoricos->FieldLink = u"FK_GRUPOENTIDADES"_s;
    ToolBarHistoricos->Generator = u"G_HISTORICOSGRUPOENTIDADES"_s;
    ToolBarHistoricos->SetToolBarMaster(ToolBar);
    // a history appears once per group
    ToolBarHistoricos->SetCampoChave(DbENCodigoHistorico);
    // choosing a history by its code brings its key and description into the row
    DbENCodigoHistorico->SetOnValida([this](QObject*, bool& lValido) {
        // The edit gives a floating number; the cast turns 120.0 into "120" for the query.
        const QString codigo = QString::number(qint64(DbENCodigoHistorico->AsFloat()));
        QStringList valores;
        if (!ExisteRegistro(u"Historico"_s, u"CodigoHistorico"_s, codigo, CondicaoEmpresa(),
                            u"PK;DESCRICAO"_s, &valores, false)) {
            MensagemComponente(u"Histórico não cadastrado."_s, 1, 2);
            lValido = false;
            return;
        }
        // valores follows the order of the requested columns: 0 is PK, 1 is DESCRICAO. value()
        // gives an empty text for a missing index instead of failing.
        cdsHistoricos_->FieldByName(u"FK_HISTORICO")->SetAsString(valores.value(0));
        cdsHistoricos_->FieldByName(u"DESCRICAO")->SetAsString(valores.value(1));
    });

    // the group's code belongs to one group of the company or group
    ValidaCodigoUnico(DbENCodigoGrupo, u"GrupoEntidades"_s, u"CodigoGrupo"_s);

    ToolBar->SetCampoChave(DbENCodigoGrupo);
    Parametros = {u"FK_GRUPOEMPRESAS"_s, u"FK_EMPRESAS"_s,
                  u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = 
        u"CODIGOGRUPO|Código;DESCRICAO|Descrição;UTILIZACLIENTES|Usa em Clientes;UTILIZAFORNECEDORES|Usa em "
        "Fornecedores;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"GRUPO ENTIDADES"_s);
    ToolBar->Generator = u"G_GRUPOENTIDADES"_s;
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        // The click can end without a new row; the defaults belong in a row being inserted and
        // must not overwrite a stored group.
        if (cds()->State() != dsInsert) return;
        if (Ambiente)
            Ambiente->SetFieldEmpresa(*cds(), u"FK_EMPRESAS"_s,
                                      u"FK_GRUPOEMPRESAS"_s);
        // A new group starts usable for both clients and suppliers, until the user clears a box.
        cds()->FieldByName(u"UTILIZACLIENTES")->SetAsString(u"S"_s);
        cds()->FieldByName(u"UTILIZAFORNECEDORES")->SetAsString(u"S"_s);
    };
    // printing is the list report's selection
    ToolBar->BotaoImprime->OnClick = [this](TCustomButton*) { ExecutaAbertura(u"AbreSelRelatorioGrupoEntidades"_s, this); };
    resize(600, 520);
}

TCadGrupoEntidades::~TCadGrupoEntidades() {
    // The source is a child of the form and outlives cdsHistoricos_, which dies right after this
    // body. Cleared first, it keeps no pointer to a destroyed set.
    fonteHistoricos_->SetDataSet(nullptr);
    cdsHistoricos_->SetDataSetField(nullptr);
}

void TCadGrupoEntidades::CadastroHistorico() {
    TCvClientDataSet& d = *cdsHistoricos_;
    // Key of the history the register should open on; 0 when there is no row or the row has no
    // history yet.
    const int atual = d.Active() && !d.IsEmpty() ? d.FieldByName(u"FK_HISTORICO")->AsInteger() : 0;
    const int pk = ExecutaAbertura(u"AbreCadHistorico"_s, this, {atual}).toInt();
    // A result of 0 means that nothing was chosen. A choice is also dropped when the row is not in
    // insert or edit, because its fields cannot be written then.
    if (pk == 0 || !d.Active() || (d.State() != dsEdit && d.State() != dsInsert)) return;
    QStringList valores;
    // The register returns just the key, so code and description are read here. A key that
    // CondicaoEmpresa() does not admit leaves the row as it was.
    if (!ExisteRegistro(u"Historico"_s, u"PK"_s, QString::number(pk), CondicaoEmpresa(),
                        u"CODIGOHISTORICO;DESCRICAO"_s, &valores, false))
        return;
    // The key is written together with its code and description: if 45 is chosen, FK_HISTORICO
    // becomes 45 and the other two fields come from that same record.
    d.FieldByName(u"FK_HISTORICO")->SetAsInteger(pk);
    d.FieldByName(u"CODIGOHISTORICO")->SetAsString(valores.value(0));
    d.FieldByName(u"DESCRICAO")->SetAsString(valores.value(1));
}

// Has to run with the master open, since the nested set is attached to a field of it.
void TCadGrupoEntidades::AposAbrir() {
    // the histories are the nested rows of the group's packet
    LigaDetalhe(*cdsHistoricos_, *cds(), u"qHistoricosGrupoEntidades");
}

int AbreCadGrupoEntidades(QWidget* Owner, int Pk) {
    // The form is handed over to AbreCadastro and not touched here afterwards; the result goes
    // back to the caller unchanged.
    return AbreCadastro(new TCadGrupoEntidades(Owner), Pk);
}
