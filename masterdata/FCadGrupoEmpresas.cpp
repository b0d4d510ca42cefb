/*
 * Edits company groups in a modal form, with the member companies as nested rows of the group's
 * own packet. Opening runs in a fixed order: the constructor wires controls and toolbars,
 * AbreCadGrupoEmpresas loads the last group, and AposAbrir then ties the nested rows to the open
 * master and fills the lookup. The lookup does not read the company provider directly:
 * AtualizaLookupEmpresas filters the user's companies into an in-memory set and offers that one.
 * The set is rebuilt on entering edit mode because the offer depends on the current group.
 */
#include "masterdata/FCadGrupoEmpresas.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibPercursoDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCadGrupoEmpresas::TCadGrupoEmpresas(QWidget* owner)
    : TCadastroBase(owner, u"CadGrupoEmpresas"_s, u"Grupo de Empresas"_s, u"DmCadGrupoEmpresas"_s,
                    u"dspCadGrupoEmpresas"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"9999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},        u"DESCRICAO"_s, u"Descrição"_s, Obrigatorio);
    // clang-format on

    // the companies of the group: nested rows of the group's packet
    cdsEmpresas_ = std::make_unique<TCvClientDataSet>(u"cdsEmpresasGrupo"_s, this);
    // The lookup, the name field and the grid share this source, so choosing a company, showing
    // its name and moving in the grid act on the same nested row.
    auto* fonte = new TDataSource(this);
    fonte->SetDataSet(cdsEmpresas_.get());
    GBEmpresas = new TCvGroupBoxDetalhe(PanelDados);
    GBEmpresas->setObjectName(u"GBEmpresas"_s);
    GBEmpresas->setTitle(u"Empresas"_s);
    auto* gv = new QVBoxLayout(GBEmpresas);
    TBarDEmpresas = new TCvToolBarDetalhe(GBEmpresas);
    TBarDEmpresas->setObjectName(u"TBarDEmpresas"_s);
    CriaBotoesToolBarDetalhe(TBarDEmpresas);
    gv->addWidget(TBarDEmpresas);
    auto* linha = new QFormLayout;
    // Companies without a group or of this group, and only those of the user's company right: the
    // company provider answers the user's companies (the server takes the user from the
    // connection); the lookup lists those of them that may join this group.
    DbLCBEmpresa = new TCvDbLookupComboBox(GBEmpresas);
    DbLCBEmpresa->setObjectName(u"DbLCBEmpresa"_s);
    DbLCBEmpresa->SetKeyField(u"PK"_s);
    DbLCBEmpresa->SetKeyFieldDisplay(u"CODIGO"_s);
    DbLCBEmpresa->KeyFieldAssociado = u"NOME"_s;
    DbLCBEmpresa->ListField = u"NOME;CODIGO"_s;
    DbLCBEmpresa->ListFieldDisplay = u"Nome;Código"_s;
    DbLCBEmpresa->ListFieldLength = u"200;50"_s;
    DbLCBEmpresa->SetDataSource(fonte);
    // The line's key is the company's own PK, not a key made for the line: the lookup writes the
    // chosen company into it, and the detail toolbar gets no Generator.
    DbLCBEmpresa->SetDataField(u"PK"_s);
    DbLCBEmpresa->Corvane()->Obrigatorio = true;
    // the chosen company's code and name go into the line
    DbLCBEmpresa->OnAfterDisplayEdits = [this](QObject*) {
        // Copying needs the line in edit; when it is merely being shown, the handler leaves.
        if (!cdsEmpresas_->EmEdicao()) return;
        TClientDataSet* l = DbLCBEmpresa->DataSetLookup();
        if (!l || !l->Active() || l->IsEmpty()) return;
        // The lookup's cursor may stand on another company, so both keys must agree. With the line
        // on PK 12 and the lookup on PK 15 nothing is copied, and the line cannot take company
        // 15's name.
        if (l->FieldByName(u"PK")->AsInteger() != cdsEmpresas_->FieldByName(u"PK")->AsInteger()) return;
        cdsEmpresas_->FieldByName(u"CODIGO")->SetAsInteger(l->FieldByName(u"CODIGO")->AsInteger());
        cdsEmpresas_->FieldByName(u"NOME")->SetAsString(l->FieldByName(u"NOME")->AsString());
    };
    linha->addRow(u"Empresa"_s, DbLCBEmpresa);
    TCamposCadastro e(GBEmpresas, linha, fonte);
    DbECNomeEmpresa = e.Campo<TCvDbEditChar>(u"DbECNomeEmpresa"_s, {}, u"NOME"_s, u"Nome"_s);
    // The name comes from the chosen company, so it can neither be typed nor reached by Tab.
    DbECNomeEmpresa->setReadOnly(true);
    DbECNomeEmpresa->setFocusPolicy(Qt::NoFocus);
    gv->addLayout(linha);
    GridEmpresas = new TCvDbGrid(GBEmpresas);
    GridEmpresas->setObjectName(u"GridEmpresas"_s);
    GridEmpresas->SetDataSource(fonte);
    GridEmpresas->SetColunas({u"CODIGO"_s, u"NOME"_s});
    gv->addWidget(GridEmpresas);
    campos_->addRow(GBEmpresas);
    TBarDEmpresas->DataSet = cdsEmpresas_.get();
    TBarDEmpresas->Grid = GridEmpresas;
    TBarDEmpresas->FieldMaster = u"PK"_s;
    TBarDEmpresas->FieldLink = u"FK_GRUPOEMPRESAS"_s;
    // each company once
    TBarDEmpresas->SetCampoChave(DbLCBEmpresa, u"PK"_s);

    DbENCodigo->SetOnValida([this](QObject*, bool& lValido) {
        if (cds()->FieldByName(u"CODIGO")->IsNull()) return;
        // With code 5 typed in the group of PK 3, the query asks for Codigo 5 and PK <> 3, so a
        // group saved under its own code is not taken for a duplicate. The cast drops the decimal
        // part of the number.
        if (ExisteRegistro(u"GrupoEmpresas"_s, u"Codigo"_s, QString::number(qint64(DbENCodigo->AsFloat())),
                           u"PK <> "_s + QString::number(cds()->PegaPk()), QString(), nullptr, false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });
    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"CODIGO|Código;DESCRICAO|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"GRUPO EMPRESAS"_s);
    ToolBar->Generator = u"G_GRUPOEMPRESAS"_s;
    ToolBar->OnAfterModoConsulta = [this](QObject*) { ToolBar->BotaoImprime->setEnabled(false); };
    // the offer follows the group being edited
    ToolBar->OnAfterModoEdicao = [this](QObject*) { AtualizaLookupEmpresas(); };
    resize(600, 520);
}

TCadGrupoEmpresas::~TCadGrupoEmpresas() {
    // The unique_ptr members die right after this body, while the lookup, a child widget, lives
    // until the base destructor. It has to let go of cdsOferta_ first, and the nested set has to
    // leave the master's field while both still exist.
    DbLCBEmpresa->SetCDSExplicito(nullptr);
    cdsEmpresas_->SetDataSetField(nullptr);
}

void TCadGrupoEmpresas::AposAbrir() {
    // Needs the master already open, since the rows come from its QEmpresas field. The lookup
    // comes second because its filter reads the current group's key.
    LigaDetalhe(*cdsEmpresas_, *cds(), u"QEmpresas");
    AtualizaLookupEmpresas();
}

void TCadGrupoEmpresas::AtualizaLookupEmpresas() {
    // The connection and both sets are made on the first call and reused later; the parameter
    // values are set again on every call.
    if (!cdsDireito_) {
        // conexaoEmpresas_ is declared before cdsDireito_ in the class, so it is destroyed after
        // the set that uses it.
        conexaoEmpresas_ = ConexaoModulo(u"CadEmpresasDm"_s);
        cdsDireito_ = std::make_unique<TCvClientDataSet>(u"cdsEmpresasDireito"_s, this);
        cdsDireito_->SetRemoteServer(conexaoEmpresas_.get());
        cdsDireito_->SetProviderName(u"dspCadEmpresas"_s);
        // the markers of the provider's SELECT, in order: the key (twice; 0 for every company),
        // the system, the user
        for (const char16_t* n : {u"PK", u"PK", u"PkSistema", u"PKUsuario"})
            cdsDireito_->Params().CreateParam(ftInteger, QString::fromUtf16(n));
        cdsOferta_ = std::make_unique<TClientDataSet>(u"cdsEmpresasOferecidas"_s);
        for (const char16_t* c : {u"PK", u"CODIGO"}) {
            TFieldDef d;
            d.Name = QString::fromUtf16(c);
            d.DataType = ftInteger;
            cdsOferta_->FieldDefs().push_back(d);
        }
        TFieldDef n;
        n.Name = u"NOME"_s;
        n.DataType = ftString;
        n.Size = 55;
        cdsOferta_->FieldDefs().push_back(n);
    }
    TParams& p = cdsDireito_->Params();
    // Matching is by name, ignoring case, so both PK markers fall into the last branch and get 0.
    for (int i = 0; i < p.Count(); ++i) {
        if (p[i].Name().compare(u"PkSistema"_s, Qt::CaseInsensitive) == 0)
            p[i].SetAsInteger(Ambiente ? Ambiente->PkSistema : 0);
        else if (p[i].Name().compare(u"PKUsuario"_s, Qt::CaseInsensitive) == 0)
            p[i].SetAsInteger(Ambiente ? Ambiente->PkUsuario : 0);
        else
            p[i].SetAsInteger(0); // every company of the user
    }
    // Without a current group the key is 0, and the filter below then lets through just the
    // companies that have no group.
    const int grupo = cds()->Active() && !cds()->IsEmpty() ? cds()->PegaPk() : 0;
    // Has to follow the parameters, which take effect when the set is opened.
    cdsDireito_->Reabre();
    // The lookup is detached while its set is closed and rebuilt, and attached again at the end.
    // CreateDataSet starts the set empty, so earlier offers do not pile up.
    DbLCBEmpresa->SetCDSExplicito(nullptr);
    cdsOferta_->Close();
    cdsOferta_->CreateDataSet();
    for (cdsDireito_->First(); !cdsDireito_->Eof(); cdsDireito_->Next()) {
        TField* g = cdsDireito_->FieldByName(u"FK_GRUPOEMPRESAS");
        // For group 7, companies whose group is null, 0 or 7 are offered and one of group 3 is
        // skipped. Those of group 7 stay in, so existing lines still find their company in the
        // lookup.
        if (!g->IsNull() && g->AsInteger() != 0 && g->AsInteger() != grupo) continue;
        cdsOferta_->Append();
        cdsOferta_->FieldByName(u"PK")->SetAsInteger(cdsDireito_->FieldByName(u"PK")->AsInteger());
        cdsOferta_->FieldByName(u"CODIGO")->SetAsInteger(cdsDireito_->FieldByName(u"CODIGO")->AsInteger());
        cdsOferta_->FieldByName(u"NOME")->SetAsString(cdsDireito_->FieldByName(u"NOME")->AsString());
        cdsOferta_->Post();
    }
    cdsOferta_->First();
    DbLCBEmpresa->SetCDSExplicito(cdsOferta_.get());
}

void AbreCadGrupoEmpresas(QWidget* Owner) {
    std::unique_ptr<TCadGrupoEmpresas> form(new TCadGrupoEmpresas(Owner));
    form->PreparaParametros();
    // The parameters have to be ready before Inicializa loads the group. If it fails, the
    // unique_ptr destroys the form, which was not shown.
    if (!form->ToolBar->Inicializa(maUltimo, 0, false)) return;
    form->AposAbrir();
    ShowFormModal(form.get());
}
