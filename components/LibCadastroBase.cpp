#include "components/LibCadastroBase.h"
#include "components/LibFuncoesControls.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbMemo.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/remote/RemoteServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {
// A form taller than the screen shows its data panel in a scroll area, so that the toolbar and
// every field stay reachable on a 1366x768 screen. Watches the form's showing and, while it is
// shown without the scroll area, its layout (a part that the form shows once it is on the screen,
// as the accounting data of an account, makes it grow); then the panel, whose showing and hiding
// (the toolbar's grid mode) the scroll area follows.
class TRolagemPainel : public QObject {
public:
    TRolagemPainel(QDialog* Form, QWidget* Painel) : QObject(Form), form_(Form), painel_(Painel) {
        Form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override {
        if (Objeto == form_ && !rolagem_ &&
            (Evento->type() == QEvent::Show || (Evento->type() == QEvent::LayoutRequest && form_->isVisible())))
            Ajusta();
        if (rolagem_ && Objeto == painel_) {
            if (Evento->type() == QEvent::ShowToParent) rolagem_->show();
            if (Evento->type() == QEvent::HideToParent) rolagem_->hide();
        }
        return false;
    }

private:
    void Ajusta() {
        const QScreen* tela = form_->screen();
        auto* v = qobject_cast<QVBoxLayout*>(form_->layout());
        if (!tela || !v || !painel_ || v->indexOf(painel_) < 0) return;
        const QRect area = tela->availableGeometry();
        // the window's frame and title take some of the screen too
        const int moldura = std::max(form_->frameGeometry().height() - form_->geometry().height(), 32);
        const int limite = area.height() - moldura;
        if (form_->sizeHint().height() <= limite) {
            // the fields fit: only a height the form asked for beyond the screen is given up
            if (form_->height() > limite) form_->resize(form_->width(), std::max(limite, form_->minimumHeight()));
            return;
        }
        auto* s = new QScrollArea(form_);
        s->setObjectName(u"ScrollPanelDados"_s);
        s->setWidgetResizable(true);
        s->setFrameShape(QFrame::NoFrame);
        s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // a frame around the fields, not a field: Tab goes from the toolbar to the first field
        // and the fields bring themselves into sight
        s->setFocusPolicy(Qt::NoFocus);
        const bool oculto = painel_->isHidden();
        delete v->replaceWidget(painel_, s); // the panel's old item, handed back to us
        s->setWidget(painel_);
        s->setMinimumWidth(painel_->minimumSizeHint().width() + s->verticalScrollBar()->sizeHint().width());
        painel_->setVisible(!oculto);
        s->setVisible(!oculto);
        painel_->installEventFilter(this);
        rolagem_ = s;
        // the form's own navigation moves the focus by itself, past the scroll area's Tab: the
        // field reached is brought into sight here
        QObject::connect(qApp, &QApplication::focusChanged, s, [s](QWidget*, QWidget* agora) {
            if (agora && s->widget() && s->widget()->isAncestorOf(agora)) s->ensureWidgetVisible(agora);
        });
        // Until the layout runs again the window keeps the minimum height of the whole panel,
        // and the resize below would stop at it: the window stayed as tall as without the scroll
        // area.
        v->activate();
        form_->resize(form_->width(), limite);
        // placed for its former height, the window may reach below the screen
        const QRect quadro = form_->frameGeometry();
        if (quadro.bottom() > area.bottom() || quadro.top() < area.top()) form_->move(quadro.left(), area.top());
    }

    QDialog* form_;
    QPointer<QWidget> painel_;
    QWidget* rolagem_ = nullptr;
};
} // namespace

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
    new TRolagemPainel(this, PanelDados);
}

TCadastroBase::~TCadastroBase() {
    SilenciaFontes();
    cds_->Close();
}

void TCadastroBase::SilenciaFontes() {
    MarcaFormEmDestruicao(this);
    for (TDataSource* f : findChildren<TDataSource*>()) f->Silence();
}

namespace {
// A caption and a control in a form layout, the caption as the control's associated label.
QLabel* ColocaComLegenda(QWidget* Container, QFormLayout* Layout, const QString& Legenda, QWidget* Controle) {
    auto* l = new QLabel(Legenda, Container);
    Layout->addRow(l, Controle);
    if (auto* h = dynamic_cast<ICvControleCorvane*>(Controle))
        if (h->Corvane()) h->Corvane()->SetLabelAssociado(l);
    return l;
}
} // namespace

template <class C>
C* TCamposCadastro::Campo(const QString& Nome, const QString& Picture, const QString& CampoDados,
                          const QString& Legenda, TExigenciaCampo Exigencia) {
    auto* c = new C(container_);
    c->setObjectName(Nome);
    if constexpr (requires { c->SetPicture(Picture); }) {
        if (!Picture.isEmpty()) c->SetPicture(Picture);
    } else {
        Q_ASSERT(Picture.isEmpty());
    }
    c->SetDataSource(fonte_);
    c->SetDataField(CampoDados);
    if (auto* h = dynamic_cast<ICvControleCorvane*>(static_cast<QWidget*>(c)))
        if (h->Corvane()) h->Corvane()->Obrigatorio = Exigencia == Obrigatorio;
    if constexpr (std::is_base_of_v<QAbstractButton, C>) {
        c->setText(Legenda);
        layout_->addRow(QString(), c);
    } else {
        ColocaComLegenda(container_, layout_, Legenda, c);
    }
    return c;
}

template TCvDbEditNum* TCamposCadastro::Campo<TCvDbEditNum>(const QString&, const QString&, const QString&,
                                                            const QString&, TExigenciaCampo);
template TCvDbEditChar* TCamposCadastro::Campo<TCvDbEditChar>(const QString&, const QString&, const QString&,
                                                              const QString&, TExigenciaCampo);
template TCvDbMemo* TCamposCadastro::Campo<TCvDbMemo>(const QString&, const QString&, const QString&,
                                                      const QString&, TExigenciaCampo);
template TCvDbCheckBox* TCamposCadastro::Campo<TCvDbCheckBox>(const QString&, const QString&, const QString&,
                                                              const QString&, TExigenciaCampo);
template TCvDbEditDate* TCamposCadastro::Campo<TCvDbEditDate>(const QString&, const QString&, const QString&,
                                                              const QString&, TExigenciaCampo);
template TCvDbComboBox* TCamposCadastro::Campo<TCvDbComboBox>(const QString&, const QString&, const QString&,
                                                              const QString&, TExigenciaCampo);

QLabel* TCadastroBase::AdicionaCampo(const QString& Legenda, QWidget* Controle) {
    return ColocaComLegenda(PanelDados, campos_, Legenda, Controle);
}

TCamposCadastro TCadastroBase::Campos() {
    return TCamposCadastro(PanelDados, campos_, fonte_);
}

QString TCadastroBase::CondicaoEmpresa() {
    // keys of the environment, written as numbers
    const int grupo = Ambiente ? Ambiente->PkGrupoEmpresas : 0;
    const int empresa = Ambiente ? Ambiente->PkEmpresa : 0;
    if (grupo != 0) return u"FK_GRUPOEMPRESAS = %1"_s.arg(grupo);
    return u"FK_EMPRESAS = %1"_s.arg(empresa);
}

void TCadastroBase::ValidaCodigoUnico(TCvDbEditNum* Edit, const QString& Tabela, const QString& Coluna) {
    Edit->SetOnValida([this, Edit, Tabela, Coluna](QObject*, bool& lValido) {
        // no code typed is no code: nothing to compare (the numbering, when the company keeps one,
        // gives it on saving)
        if (Edit->text().trimmed().isEmpty()) return;
        const QString codigo = QString::number(qint64(Edit->AsFloat()));
        QString condicao = u"PK <> "_s + QString::number(cds()->PegaPk());
        if (UsaEmpresa) condicao = CondicaoEmpresa() + u" and "_s + condicao;
        if (ExisteRegistro(Tabela, Coluna, codigo, condicao, QString(), nullptr, false)) {
            MensagemComponente(u"Código já existe"_s, 1, 2);
            lValido = false;
        }
    });
}

void TCadastroBase::PreparaParametros() {
    TParams& p = cds_->Params();
    // the server binds by position: one entry per marker of the provider's SELECT, in its order
    if (p.IsEmpty()) {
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
    if (!ToolBar->Inicializa(maPkOuUltimo, Pk, false)) return false;
    AposAbrir();
    return true;
}

int AbreCadastro(TCadastroBase* Form, int Pk) {
    std::unique_ptr<TCadastroBase> form(Form);
    if (!form->Inicializa(Pk)) return 0;
    ShowFormModal(form.get());
    return form->ToolBar->PkRetorno;
}
