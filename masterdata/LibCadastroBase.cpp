/*
 * Builds a register dialog around one client dataset and drives its opening. The constructor joins
 * the dataset to its own connection and hands the dataset, the panel and the grid to the toolbar,
 * through which the record is later opened. AbreCadastro runs the whole cycle: parameters,
 * opening, modal showing and the key handed back.
 */
#include "masterdata/LibCadastroBase.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibDbGrid.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/remote/RemoteServer.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCadastroBase::TCadastroBase(QWidget* owner, const QString& Nome, const QString& Titulo,
                             const QString& ChildName, const QString& Provider)
    : QDialog(owner) {
    setObjectName(Nome);
    setWindowTitle(Titulo);
    conexao_ = std::make_unique<TCvSharedConnection>();
    conexao_->ParentConnection = DMClient ? DMClient->SCGeralFinan : nullptr;
    conexao_->ChildName = ChildName;
    cds_ = std::make_unique<TCvClientDataSet>(u"cdsCadastro"_s, this);
    cds_->SetRemoteServer(conexao_.get());
    cds_->SetProviderName(Provider);
    fonte_ = new TDataSource(this);
    fonte_->SetDataSet(cds_.get());

    auto* v = new QVBoxLayout(this);
    ToolBar = new TCvToolBar(this);
    CriaBotoesToolBar(ToolBar);
    v->addWidget(ToolBar);
    PanelDados = new QFrame(this);
    PanelDados->setObjectName(u"PanelDados"_s);
    PanelDados->setFrameShape(QFrame::StyledPanel);
    campos_ = new QFormLayout(PanelDados);
    v->addWidget(PanelDados, 1);
    Grid = new TCvDbGrid(this);
    Grid->setObjectName(u"DBGrid"_s);
    Grid->SetDataSource(fonte_);
    Grid->hide();
    v->addWidget(Grid, 1);
    ToolBar->SetDataSet(cds_.get());
    ToolBar->PanelDados = PanelDados;
    ToolBar->SetGrid(Grid);
    resize(560, 320);
}

TCadastroBase::~TCadastroBase() {
    // The source lets go of the dataset first: cds_ is destroyed with this class's members, while
    // fonte_ is a child object that lives until the base class deletes its children.
    fonte_->SetDataSet(nullptr);
    cds_->Close();
}

QLabel* TCadastroBase::AdicionaCampo(const QString& Legenda, QWidget* Controle) {
    auto* l = new QLabel(Legenda, PanelDados);
    campos_->addRow(l, Controle);
    if (auto* h = dynamic_cast<ICvControleCorvane*>(Controle))
        if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    return l;
}

void TCadastroBase::PreparaParametros() {
    TParams& p = cds_->Params();
    // the server binds by position: one entry per marker of the provider's SELECT, in its order
    if (p.IsEmpty()) {
        // A name that occurs twice in the SELECT gets two entries, as binding by position needs. A
        // marker missing from Parametros gets no entry, so the ones after it would move up a
        // place.
        QString sql;
        cds_->PegaSql(sql);
        static const QRegularExpression marcador(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
        for (auto it = marcador.globalMatch(sql); it.hasNext();) {
            const QString nome = it.next().captured(1);
            for (const QString& conhecido : Parametros)
                if (conhecido.compare(nome, Qt::CaseInsensitive) == 0) p.CreateParam(ftInteger, conhecido);
        }
    }
    if (UsaEmpresa && Ambiente)
        Ambiente->SetParamEmpresa(p, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
}

bool TCadastroBase::Inicializa(int Pk) {
    PreparaParametros();
    // The parameters must be set before this opens the dataset; when it fails, AposAbrir is not
    // run.
    if (!ToolBar->Inicializa(maPkOuUltimo, Pk, false)) return false;
    AposAbrir();
    return true;
}

int AbreCadastro(TCadastroBase* Form, int Pk) {
    // Taking ownership at once frees the form on every path, exceptions included. PkRetorno is
    // read while the form still exists; a failed opening gives 0.
    std::unique_ptr<TCadastroBase> form(Form);
    if (!form->Inicializa(Pk)) return 0;
    ShowFormModal(form.get());
    return form->ToolBar->PkRetorno;
}
