/*
 * Builds one maintenance form for appropriations by financial class, cost centre or area, with
 * every difference between the three taken from a row of a constant table. The constructor wires
 * the dataset, the edits, the lookup, the grid and the toolbar handlers; Inicializa then binds the
 * company and loads the rows, so it has to run before the form is shown. The origin keys of the
 * current row drive the rest: they give the text of the origin box and grid column, decide whether
 * the row may be changed or deleted, and choose the form that the "Ir" button opens.
 */
#include "analysis/FCadApropriacoes.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditDate.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibMensagemComponentes.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibLookupsRateio.h"
#include "platform/dataset/Field.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Turns a null table entry into an empty QString, so optional columns such as AberturaConsulta can
// be left as nullptr.
QString S(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

// A key that is missing from the dataset and one that is null both come back as 0, so callers
// can't tell the two apart.
qint64 Chave(const TClientDataSet& ds, const QString& campo) {
    const TField* f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The rows are found by position, not by searching their first member, so their order must follow
// the integer values of TDimensaoAprop. A new dimension needs its row at the matching index.
const TDimensaoCadAprop kDimensoes[] = {
    {TDimensaoAprop::ClassFinanceira, u"CadApropClassFinanceira",
     u"Apropriações por Classificação Financeira", u"dspApropClassFinanceira", u"FK_CLASSFINANCEIRA",
     u"DESCRICAOCLASSFINANCEIRA", u"CLASSFINANCEIRA", u"CODIGOCLASSIFICACAO", u"DbLCBClassFinanceira",
     u"Classificação Financeira", u"Class.Financeira", u"Descrição Histórico", u"AbreCadClassFinanceira",
     nullptr, u"AbreSelConSaldoClassFinanceira"},
    {TDimensaoAprop::CentroCusto, u"CadApropCentroCusto", u"Apropriações por Centro de Custo",
     u"dspApropCentroCusto", u"FK_CENTROCUSTO", u"DESCRICAOCENTROCUSTO", u"CENTROCUSTO", u"CODIGOCENTROCUSTO",
     u"DBLCBCentroCustos", u"Centro de Custo", u"Centro de Custo", u"Descrição Histórico",
     u"AbreCadCentroCusto", nullptr, u"AbreSelConSaldoCentroCusto"},
    {TDimensaoAprop::Areas, u"CadApropAreas", u"Arpopriações por Áreas", u"dspApropAreas", u"FK_AREAS",
     u"DESCRICAOAREAS", u"AREAS", u"CODIGO", u"DbLCBAreas", u"Áreas", u"Áreas", u"Descrição do Histórico",
     u"AbreCadAreas", u"AbreSelAreaEmpresa", u"AbreSelConSaldoAreasEmpresa"},
};

} // namespace

// The reference points into a table with static storage, so a form can keep it in dim_ for its
// whole life. The value is used directly as an index and must be one that has a row.
const TDimensaoCadAprop& DimensaoCadAprop(TDimensaoAprop Dimensao) {
    return kDimensoes[int(Dimensao)];
}

TCadApropriacao::TCadApropriacao(QWidget* Owner, const TDimensaoCadAprop& Dimensao)
    : TCadastroBase(Owner, S(Dimensao.NomeForm), S(Dimensao.Caption), u"DMCadApropriacoes"_s,
                    S(Dimensao.Provider)),
      dim_(Dimensao) {
    ToolBar->setObjectName(u"TBApropriacao"_s);
    PanelDados->setObjectName(u"PApropriacao"_s);
    const bool classe = dim_.Dimensao == TDimensaoAprop::ClassFinanceira;
    TClientDataSet* ds = cds();
    ds->AddCalculatedField(u"CalcOrigem"_s, ftString, 40);
    // The text is worked out from the keys of the dataset's current row through OrigemAtual, the
    // same route MostraOrigem uses, so the grid column and the origin box agree.
    ds->OnCalcFields = [this](TClientDataSet& d) {
        d.FieldByName(u"CalcOrigem")->SetAsString(CalcOrigemApropriacao(OrigemAtual()));
    };
    ds->AfterOpen = [this](TClientDataSet& d) {
        // the database draws the key of a new row
        if (TField* f = d.FindField(u"PK")) f->SetRequired(false);
        // FindField lets a provider without one of these columns open without error; the format is
        // then just not applied.
        if (TField* f = d.FindField(u"VALOR")) f->SetDisplayFormat(u"#0.00"_s);
        if (TField* f = d.FindField(u"DATA")) f->SetDisplayFormat(u"dd/mm/yy"_s);
        MostraOrigem();
    };
    ds->AfterScroll = [this](TClientDataSet&) { MostraOrigem(); };

    TCamposCadastro c = Campos();
    // clang-format off
    DbEDData          = c.Campo<TCvDbEditDate>( u"DbEDData"_s,          u"99/99/99"_s,       u"DATA"_s,               u"Data"_s,           Obrigatorio);
    DbCBTipoMovimento = c.Campo<TCvDbComboBox>( u"DbCBTipoMovimento"_s, {},                  u"DEBITOCREDITO"_s,      u"Tipo Movimento"_s, Obrigatorio);
    // clang-format on
    DbCBTipoMovimento->SetItems({u"C - Crédito"_s, u"D - Débito"_s});

    TDefLookupRateio def;
    def.Nome = S(dim_.NomeLookup);
    // For areas the select reads "Select T.PK, T.CODIGO, T.DESCRICAO From AREAS T ...". Financial
    // class also brings T.TITULOGRUPO, which the validation below needs to recognise group titles.
    // Entries are limited to active ones of the company or of its group.
    def.Sql =
        u"Select T.PK, T.%1, T.DESCRICAO%2 From %3 T Where T.ATIVO = 'S' and "
        "(T.FK_EMPRESAS = :FK_EMPRESAS or T.FK_GRUPOEMPRESAS = :FK_GRUPOEMPRESAS) and ClausulaLookup"_s.arg(
            S(dim_.ColunaCodigo), classe ? u", T.TITULOGRUPO"_s : QString(), S(dim_.Tabela));
    def.Alias = u"T"_s;
    def.CampoExibido = S(dim_.ColunaCodigo);
    def.ListField = u"T.%1;T.DESCRICAO"_s.arg(S(dim_.ColunaCodigo));
    def.Abertura = S(dim_.AberturaCadastro);
    def.Consulta = S(dim_.AberturaConsulta);
    if (classe) def.Picture = ConfigFinanTexto(u"MascaraClassFinanceira"_s).trimmed();
    DbLCBDimensao = NovoLookupRateio(PanelDados, DataSource(), S(dim_.CampoChave), def);
    DbLCBDimensao->Corvane()->Obrigatorio = true;
    DbLCBDimensao->setMinimumWidth(110);
    DbLCBDimensao->RelacionamentoObrigatorio = true;
    auto* linhaDimensao = new QWidget(PanelDados);
    auto* descricao = new QLineEdit(linhaDimensao);
    descricao->setObjectName(u"EdDescricaoDimensao"_s);
    descricao->setReadOnly(true);
    descricao->setFocusPolicy(Qt::NoFocus);
    DbLCBDimensao->SetEditAssociado(descricao);
    // The lookup was created directly on PanelDados; it moves into the row widget so that the code
    // and its read-only description sit side by side as one form field.
    DbLCBDimensao->setParent(linhaDimensao);
    auto* h = new QHBoxLayout(linhaDimensao);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(DbLCBDimensao);
    h->addWidget(descricao, 1);
    DbLCBDimensao->Corvane()->SetLabelAssociado(AdicionaCampo(S(dim_.Legenda), linhaDimensao));
    // Only financial classes have group titles, so the other dimensions get no extra check. The
    // handler can only turn a valid entry into an invalid one: an entry already refused, an empty
    // code or a lookup without rows leaves the verdict as it came.
    if (classe)
        DbLCBDimensao->SetOnValida([this](QObject*, bool& valido) {
            TClientDataSet* d = DbLCBDimensao->DataSetLookup();
            if (!valido || DbLCBDimensao->GetAsTextSemLiterais().trimmed().isEmpty() || !d || !d->Active() ||
                d->IsEmpty())
                return;
            if (TField* f = d->FindField(u"TITULOGRUPO"); f && f->AsString() == u"S"_s) {
                MensagemComponente(u"Lançamento não permitido em título de grupo."_s, 1, 2);
                valido = false;
            }
        });
    // the row keeps the description of the entry chosen while it is inserted or edited
    DbLCBDimensao->OnAfterDisplayEdits = [this](QObject*) {
        TClientDataSet* d = cds();
        TClientDataSet* l = DbLCBDimensao->DataSetLookup();
        // The display also changes while rows are merely browsed, so the description is copied
        // only in insert or edit state; otherwise scrolling would try to write to the row.
        if (!d->Active() || (d->State() != dsInsert && d->State() != dsEdit)) return;
        TField* destino = d->FindField(S(dim_.CampoDescricao));
        if (!destino || !l || !l->Active() || l->IsEmpty()) return;
        destino->SetAsString(l->FieldByName(u"DESCRICAO")->AsString());
    };

    // clang-format off
    DbECHistorico = c.Campo<TCvDbEditChar>( u"DbECHistorico"_s, {},                  u"DESCRICAOHISTORICO"_s, u"Histórico"_s, Obrigatorio);
    DbENValor     = c.Campo<TCvDbEditNum>(  u"DbENValor"_s,     u"999.999.999,99"_s, u"VALOR"_s,              u"Valor"_s,     Obrigatorio);
    // clang-format on
    DbECHistorico->SetMaxLength(120);
    DbENValor->SetAceitaNegativos(true);

    EdOrigem = new QLineEdit(PanelDados);
    EdOrigem->setObjectName(u"EdOrigem"_s);
    EdOrigem->setReadOnly(true);
    EdOrigem->setFocusPolicy(Qt::NoFocus);
    BtnIr = new QToolButton(PanelDados);
    BtnIr->setObjectName(u"BtnIr"_s);
    BtnIr->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BtnIr->setToolTip(u"Ir para a origem"_s);
    auto* origem = new QWidget(PanelDados);
    auto* ho = new QHBoxLayout(origem);
    ho->setContentsMargins(0, 0, 0, 0);
    ho->addWidget(EdOrigem, 1);
    ho->addWidget(BtnIr);
    AdicionaCampo(u"Origem"_s, origem);
    connect(BtnIr, &QToolButton::clicked, this, [this] { IrOrigem(); });

    Grid->SetColunas(std::vector<TColunaDbGrid>{{u"VALOR"_s, u"Valor"_s},
                                                {u"DATA"_s, u"Data"_s},
                                                {u"DEBITOCREDITO"_s, u"D/C"_s},
                                                {u"DESCRICAOHISTORICO"_s, u"Histórico"_s},
                                                {S(dim_.CampoDescricao), S(dim_.Legenda)},
                                                {u"CalcOrigem"_s, u"Origem"_s}});

    Parametros = {u"TipoSelect"_s, u"FK_EMPRESAS"_s, u"PK"_s};
    ToolBar->SetCampoChave(DbEDData);
    // For areas this gives
    // "DATA|Data;DESCRICAOAREAS|Áreas;DEBITOCREDITO|Débito/Crédito;VALOR|Valor;DESCRICAOHISTORICO|Descrição
    // do Histórico;": field and caption pairs, split by a bar and ended by a semicolon.
    ToolBar->CamposPesquisa =
        u"DATA|Data;%1|%2;DEBITOCREDITO|Débito/Crédito;VALOR|Valor;DESCRICAOHISTORICO|%3;"_s.arg(
            S(dim_.CampoDescricao), S(dim_.LegendaPesquisa), S(dim_.LegendaHistorico));
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->InclusaoEmLote = true;
    ToolBar->OtimizaSelect = true;

    // only manual rows are changed or deleted here
    ToolBar->BotaoAltera->OnClick = [this](TCustomButton* b) {
        if (!LancamentoAvulso()) b->InterrompeProcesso();
    };
    ToolBar->BotaoExclue->OnClick = [this](TCustomButton* b) {
        if (!LancamentoAvulso()) b->InterrompeProcesso();
    };
    // a new row belongs to the selected company and to no origin
    ToolBar->BotaoInclue->OnAfterClick = [this](TCustomButton*) {
        TClientDataSet* d = cds();
        // If the insert did not start, the current row is an existing one and its company must not
        // be overwritten.
        if (d->State() != dsInsert) return;
        d->FieldByName(u"FK_EMPRESAS")->SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
        MostraOrigem();
    };
    ImprimePorAbertura(ToolBar, this, S(dim_.AberturaImprime));
    // Both events may already have a handler, so it is copied by value and called first.
    // HabilitaIr has to come after it, since it undoes part of the locking done on the change of
    // mode.
    for (TNotifyEvent* evento : {&ToolBar->OnAfterModoConsulta, &ToolBar->OnAfterModoEdicao}) {
        TNotifyEvent anterior = *evento;
        *evento = [this, anterior](QObject* s) {
            if (anterior) anterior(s);
            HabilitaIr();
            MostraOrigem();
        };
    }
    resize(640, 360);
}

// The handlers capture this and reach members of this class, while the dataset comes from the base
// class, which is destroyed later. Clearing them stops a late scroll or calculation from calling
// into a form already half destroyed.
TCadApropriacao::~TCadApropriacao() {
    if (TClientDataSet* d = cds()) {
        d->AfterScroll = nullptr;
        d->AfterOpen = nullptr;
        d->OnCalcFields = nullptr;
    }
}

// The key argument is ignored: the toolbar is always started with maUltimo. Parameters must be
// filled before that call, as it is what loads the rows. On false the form is not ready and Abre
// does not show it.
bool TCadApropriacao::Inicializa(int) {
    PreparaParametros();
    // the selected company's rows only (every marker of the company in the provider's query)
    TParams& p = cds()->Params();
    // The loop visits each parameter instead of looking one up by name, because the same name can
    // occur more than once. Without an Ambiente the company is 0.
    for (int i = 0; i < p.Count(); ++i)
        if (p[i].Name().compare(u"FK_EMPRESAS"_s, Qt::CaseInsensitive) == 0)
            p[i].SetAsInteger(Ambiente ? Ambiente->PkEmpresa : 0);
    if (!ToolBar->Inicializa(maUltimo, 0, false)) return false;
    HabilitaIr();
    return true;
}

void TCadApropriacao::HabilitaIr() {
    // the toolbar locks the data panel while browsing; "Ir" is enabled again on each return to
    // browsing, and stays off while a row is typed
    const bool consulta = ToolBar->Estado == 0;
    // Qt keeps a child disabled while its parent is, so the row widget holding the button is
    // enabled before the button itself.
    if (consulta) BtnIr->parentWidget()->setEnabled(true);
    BtnIr->setEnabled(consulta);
}

// A closed or empty dataset gives a default TOrigemApropriacao, so callers need no check of their
// own. The two text fields are trimmed so padding from the database does not affect comparisons.
TOrigemApropriacao TCadApropriacao::OrigemAtual() const {
    TOrigemApropriacao o;
    const TClientDataSet* d = cds();
    if (!d || !d->Active() || d->IsEmpty()) return o;
    o.ParcelaPagaBaixa = Chave(*d, u"FK_PARCELASPAGASBAIXA"_s);
    o.Titulo = Chave(*d, u"FK_TITULOPAGARRECEBER"_s);
    o.Movimento = Chave(*d, u"FK_MOVTOCONTACORRENTE"_s);
    o.BaixaPagarReceber = Chave(*d, u"FK_BAIXAPAGARRECEBER"_s);
    if (const TField* f = d->FindField(u"PAGARRECEBERBAIXA")) o.PagarReceberBaixa = f->AsString().trimmed();
    if (const TField* f = d->FindField(u"PAGARRECEBERTITULO")) o.PagarReceberTitulo = f->AsString().trimmed();
    return o;
}

bool TCadApropriacao::LancamentoAvulso() {
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // argument, and hides the free function that tests the keys.
    if (::LancamentoAvulso(OrigemAtual())) return true;
    Mensagem(u"Este Lançamento não é Avulso."_s, 1, 2);
    return false;
}

void TCadApropriacao::IrOrigem() {
    const TDestinoIr d = DestinoIrApropriacao(OrigemAtual());
    // A row whose origin has no form to open gives an empty destination, and the click does
    // nothing.
    if (!d.Vazio()) ExecutaAbertura(d.Abertura, this, d.Argumentos);
}

void TCadApropriacao::MostraOrigem() {
    // The dataset handlers are set in the constructor before this box exists, so an early open or
    // scroll could arrive while it is still null.
    if (!EdOrigem) return;
    const TClientDataSet* d = cds();
    // A dataset being inserted into counts even when it has no rows yet, so a new row shows the
    // text for an origin without keys; with no row at all the box is blank.
    EdOrigem->setText(d && d->Active() && (!d->IsEmpty() || d->State() == dsInsert)
                          ? CalcOrigemApropriacao(OrigemAtual())
                          : QString());
}

namespace {
// The unique_ptr destroys the form as soon as the modal call returns, or at once when Inicializa
// fails. Having Owner as parent does no harm, since a QObject detaches from its parent when
// deleted.
void Abre(QWidget* Owner, TDimensaoAprop Dimensao) {
    auto form = std::make_unique<TCadApropriacao>(Owner, DimensaoCadAprop(Dimensao));
    if (!form->Inicializa(0)) return;
    ShowFormModal(form.get());
}
} // namespace

void AbreCadApropClassFinanceira(QWidget* Owner) {
    Abre(Owner, TDimensaoAprop::ClassFinanceira);
}
void AbreCadApropCentroCusto(QWidget* Owner) {
    Abre(Owner, TDimensaoAprop::CentroCusto);
}
void AbreCadApropAreas(QWidget* Owner) {
    Abre(Owner, TDimensaoAprop::Areas);
}
