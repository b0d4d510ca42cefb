/*
 * Runs a modal dialog in which a user changes the due date, forecast date and amount of the
 * instalments held in a client dataset, one row of edits per instalment. The rows are built once
 * from the dataset; after that, leaving an edit drives the work. The focus filter calls the exit
 * handler, which copies the dataset into a vector, applies the date or amount rule to it, writes
 * the vector back and shows it again. Changes therefore reach the dataset before the user
 * confirms, and cancelling depends on the save point that the opening function takes beforehand.
 * The total read at opening stays the base for later amount changes.
 */
#include "payables/FParcelasFinanceiros.h"

#include "components/CLibCorvaneProp.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/FLibMsg.h"
#include "framework/FLibMsgBox.h"
#include "framework/LibAmbiente.h"
#include "framework/LibCalendario.h"
#include "framework/LibFuncoesSistema.h"
#include "payables/EditorParcelas.h"
#include "payables/FeriadosServidor.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Numero goes into the "Tag" property, which is how the focus handlers get from a control back to
// its instalment.
template <class C> C* Controle(QWidget* Pai, const QString& Nome, int Numero, int Esquerda, int Topo, int Largura) {
    auto* c = new C(Pai);
    c->setObjectName(Nome);
    c->setProperty("Tag", Numero);
    c->setGeometry(Esquerda, Topo, Largura, 21);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    return c;
}

QLabel* Titulo(QWidget* Pai, const QString& Texto, int Esquerda) {
    auto* l = new QLabel(Texto, Pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->move(Esquerda, 4);
    return l;
}

// A missing field and a null one both read as DataVazia, so callers need no separate test.
TDateTime Data(const TClientDataSet& ds, QStringView Nome) {
    const TField* f = ds.FindField(Nome);
    return f && !f->IsNull() ? f->AsDateTime() : DataVazia;
}

Currency Valor(const TClientDataSet& ds, QStringView Nome) {
    const TField* f = ds.FindField(Nome);
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Skips the write when nothing would change. A null date counts as equal to DataVazia, so an
// instalment without a discount or fine date keeps its null.
void GravaData(TClientDataSet& ds, QStringView Nome, TDateTime Valor) {
    TField* f = ds.FindField(Nome);
    if (!f || (f->IsNull() && Valor == DataVazia) || (!f->IsNull() && f->AsDateTime() == Valor)) return;
    f->SetAsDateTime(Valor);
}

// Unlike GravaData, a null amount is written even when Valor is zero: Valor() reads null as 0, and
// saving that row stores 0 in place of the null.
void GravaValor(TClientDataSet& ds, QStringView Nome, Currency Valor) {
    TField* f = ds.FindField(Nome);
    if (!f || (!f->IsNull() && f->AsCurrency() == Valor)) return;
    f->SetAsCurrency(Valor);
}
} // namespace

// Parcelas must outlive the dialog, because the data source keeps a pointer to it and every exit
// from an edit writes to it.
TFParcelamentoFinanceiros::TFParcelamentoFinanceiros(TClientDataSet& Parcelas, TDateTime DataEmissao,
                                                     TCalendario& Calendario, QWidget* owner)
    : QDialog(owner), parcelas_(Parcelas), emissao_(DataEmissao), calendario_(Calendario) {
    setObjectName(u"FParcelamentoFinanceiros"_s);
    setWindowTitle(u"Parcelamento Financeiro"_s);
    dsParcelas = new TDataSource(this);
    dsParcelas->setObjectName(u"dsParcelas"_s);
    dsParcelas->SetDataSet(&Parcelas);

    auto* v = new QVBoxLayout(this);
    auto* cabecalho = new QWidget(this);
    cabecalho->setObjectName(u"PCabecalho"_s);
    cabecalho->setMinimumHeight(22);
    Titulo(cabecalho, u"Parc."_s, 9);
    Titulo(cabecalho, u"Vencimento"_s, 53);
    Titulo(cabecalho, u"Previsão"_s, 136);
    Titulo(cabecalho, u"Valor Parcela"_s, 219);
    v->addWidget(cabecalho);
    SBParcelas = new QScrollArea(this);
    SBParcelas->setObjectName(u"SBParcelas"_s);
    v->addWidget(SBParcelas, 1);
    auto* linhas = new QWidget;

    const std::vector<TParcela> p = LeParcelas();
    // Taken once and kept. If it were recomputed after edits, a changed amount would be measured
    // against a total that earlier edits had already touched.
    totalAbertura_ = TotalParcelas(p);
    for (size_t i = 0; i < p.size(); ++i) {
        const int n = p[i].NumeroDaParcela;
        // Rows are 25 pixels apart and the controls 21 high; the third row (i = 2) starts at 8 +
        // 50 = 58.
        const int topo = 8 + 25 * int(i);
        auto* numero = Controle<TCvEditNum>(linhas, u"EnParcela%1"_s.arg(n), n, 7, topo, 37);
        numero->SetPicture(u"999"_s);
        numero->SetAsInteger(n);
        numero->DefineSomenteLeitura(true);
        numero->setFocusPolicy(Qt::NoFocus);
        numero->setBackgroundRole(QPalette::Window);
        numero->Corvane()->UsaCorFoco = false;
        auto* venc = Controle<TCvEditDate>(linhas, u"EdVencimento%1"_s.arg(n), n, 51, topo, 75);
        auto* prev = Controle<TCvEditDate>(linhas, u"EdPrevisao%1"_s.arg(n), n, 134, topo, 75);
        auto* valor = Controle<TCvEditNum>(linhas, u"EnValor%1"_s.arg(n), n, 217, topo, 173);
        valor->SetPicture(u"9.999.999.999.999,99"_s);
        for (TCvEditDate* d : {venc, prev}) {
            d->Corvane()->Obrigatorio = true;
            // Uses the same rule as SaiControle, which repeats it because an edit can be left
            // without this check having run.
            d->SetOnValida([this, d](QObject*, bool& lValido) {
                const QString m = ValidaDataParcelaEditor(d->AsDate(), emissao_);
                if (!m.isEmpty()) {
                    Mensagem(m, 1);
                    lValido = false;
                }
            });
        }
        valor->Corvane()->Obrigatorio = true;
        // The number column is left out: it is read-only, takes no focus and has nothing to save
        // on exit.
        for (QWidget* w : std::initializer_list<QWidget*>{venc, prev, valor})
            w->installEventFilter(this);
        Numeros.push_back(numero);
        Vencimentos.push_back(venc);
        Previsoes.push_back(prev);
        Valores.push_back(valor);
    }
    // Must follow the loop, since MostraParcelas finds its controls through Numeros, which the
    // loop fills.
    MostraParcelas(p);
    linhas->setMinimumSize(400, 8 + 25 * int(p.size()) + 8);
    SBParcelas->setWidget(linhas);

    auto* botoes = new QHBoxLayout;
    BtnConfirma = new QPushButton(u"&Confirma"_s, this);
    BtnConfirma->setObjectName(u"BtnConfirma"_s);
    BtnCancela = new QPushButton(u"C&ancelar"_s, this);
    BtnCancela->setObjectName(u"BtnCancela"_s);
    botoes->addStretch(1);
    botoes->addWidget(BtnConfirma);
    botoes->addWidget(BtnCancela);
    v->addLayout(botoes);
    connect(BtnConfirma, &QPushButton::clicked, this, [this] { Confirma(); });
    connect(BtnCancela, &QPushButton::clicked, this, &QDialog::reject);
    // Three instalments give 130 + 75 = 205 pixels. From 17 on (130 + 425 = 555) the height stops
    // at 540 and the scroll area takes the rest.
    resize(440, std::min(130 + 25 * int(p.size()), 540));
}

// Copies the dataset's rows into a vector that the rules can change freely. CheckBrowseMode first
// ends the edit that EntraControle opened; the bookmark then puts the dataset back on its current
// row, and the controls stay disabled so that bound ones don't follow the walk.
std::vector<TParcela> TFParcelamentoFinanceiros::LeParcelas() {
    TClientDataSet& ds = parcelas_;
    std::vector<TParcela> r;
    ds.CheckBrowseMode();
    const TBookmark b = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TParcela p;
        p.NumeroDaParcela = ds.FieldByName(u"NumeroDaParcela")->AsInteger();
        p.DataVencimento = Data(ds, u"DataVencimento");
        p.DataPrevisao = Data(ds, u"DataPrevisao");
        p.DataPrazoMulta = Data(ds, u"DataPrazoMulta");
        p.DataPrazoDesconto = Data(ds, u"DataPrazoDesconto");
        p.ValorTotal = Valor(ds, u"ValorTotal");
        p.ValorParcela = Valor(ds, u"ValorParcela");
        p.ValorEmAbertoParcela = Valor(ds, u"ValorEmAbertoParcela");
        p.ValorAbatimento = Valor(ds, u"ValorAbatimento");
        r.push_back(p);
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    ds.EnableControls();
    return r;
}

// Matches rows by instalment number, not by position; a row without a match is left as it is.
// ValorAbatimento is read by LeParcelas but not written here, so a change to it in the vector
// would be lost.
void TFParcelamentoFinanceiros::GravaParcelas(const std::vector<TParcela>& Parcelas) {
    TClientDataSet& ds = parcelas_;
    ds.CheckBrowseMode();
    const TBookmark b = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int n = ds.FieldByName(u"NumeroDaParcela")->AsInteger();
        auto it = std::find_if(Parcelas.begin(), Parcelas.end(),
                               [n](const TParcela& p) { return p.NumeroDaParcela == n; });
        if (it == Parcelas.end()) continue;
        ds.Edit();
        GravaData(ds, u"DataVencimento", it->DataVencimento);
        GravaData(ds, u"DataPrevisao", it->DataPrevisao);
        GravaData(ds, u"DataPrazoMulta", it->DataPrazoMulta);
        GravaData(ds, u"DataPrazoDesconto", it->DataPrazoDesconto);
        GravaValor(ds, u"ValorTotal", it->ValorTotal);
        GravaValor(ds, u"ValorParcela", it->ValorParcela);
        GravaValor(ds, u"ValorEmAbertoParcela", it->ValorEmAbertoParcela);
        // Ends this row's edit before Next moves on.
        ds.CheckBrowseMode();
    }
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    ds.EnableControls();
}

// The amount shown is ValorTotal, not ValorParcela. Instalments without a row on the form are
// skipped.
void TFParcelamentoFinanceiros::MostraParcelas(const std::vector<TParcela>& Parcelas) {
    for (const TParcela& p : Parcelas) {
        const int i = Linha(p.NumeroDaParcela);
        if (i < 0) continue;
        Vencimentos[size_t(i)]->SetAsDate(p.DataVencimento);
        Previsoes[size_t(i)]->SetAsDate(p.DataPrevisao);
        Valores[size_t(i)]->SetAsCurrency(p.ValorTotal);
    }
}

// Numbers need not start at 1: with instalments 3, 4 and 5, Linha(4) gives 1. The result indexes
// all four control vectors, which must stay filled in step; -1 means no such row.
int TFParcelamentoFinanceiros::Linha(int Numero) const {
    for (size_t i = 0; i < Numeros.size(); ++i)
        if (Numeros[i]->property("Tag").toInt() == Numero) return int(i);
    return -1;
}

bool TFParcelamentoFinanceiros::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() == QEvent::FocusIn || Evento->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(Objeto);
        if (w && Linha(w->property("Tag").toInt()) >= 0 &&
            !FocoSoDeJanela(static_cast<QFocusEvent*>(Evento)->reason())) {
            // the edit reads and formats its text on its own exit first
            static_cast<QObject*>(w)->event(Evento);
            if (Evento->type() == QEvent::FocusIn)
                EntraControle(w);
            else
                SaiControle(w);
            // The control has already handled the event above; passing it on would deliver it a
            // second time.
            return true;
        }
    }
    return QDialog::eventFilter(Objeto, Evento);
}

// Remembers the value on entry, which SaiControle uses to restore a refused date and to tell
// whether the amount changed.
void TFParcelamentoFinanceiros::EntraControle(QWidget* Controle) {
    const int n = Controle->property("Tag").toInt();
    if (auto* d = qobject_cast<TCvEditDate*>(Controle)) dataAoEntrar_ = d->AsDate();
    if (auto* e = qobject_cast<TCvEditNum*>(Controle)) valorAoEntrar_ = e->AsCurrency();
    if (parcelas_.Locate(u"NumeroDaParcela"_s, n)) parcelas_.Edit();
}

// Works on a fresh copy of all instalments, as one change can move the later ones. The order
// matters: the dates are settled on the controls, then copied into the row, and the amount is
// shared out last, before everything is saved and shown.
void TFParcelamentoFinanceiros::SaiControle(QWidget* Controle) {
    const int n = Controle->property("Tag").toInt();
    const int i = Linha(n);
    if (i < 0) return;
    std::vector<TParcela> p = LeParcelas();
    auto it = std::find_if(p.begin(), p.end(), [n](const TParcela& x) { return x.NumeroDaParcela == n; });
    if (it == p.end()) return;
    TCvEditDate* venc = Vencimentos[size_t(i)];
    TCvEditDate* prev = Previsoes[size_t(i)];
    TCvEditNum* valor = Valores[size_t(i)];

    // 1. dates: a date before the emission (left without its check) goes back to the one it had
    if (Controle == venc || Controle == prev) {
        auto* d = static_cast<TCvEditDate*>(Controle);
        const QString m = ValidaDataParcelaEditor(d->AsDate(), emissao_);
        if (!m.isEmpty()) {
            Mensagem(m, 1);
            d->SetAsDate(dataAoEntrar_);
        }
    }
    if (Controle == prev) {
        TDateTime data = prev->AsDate();
        // The callback is how the calendar asks about the day. Buttons count from 0, so 0
        // postpones and 2 brings forward; 1 or any other answer keeps the date.
        calendario_.AjustaDiaUtil(data, u"N", u"N", calendario_.Empresa(), 0, [](const QString& Texto) {
            switch (MensagemBotoes(Texto, 3, {u"&Prorroga"_s, u"&Mantém"_s, u"&Antecipa"_s})) {
            case 0: return TEscolhaDiaUtil::Prorroga;
            case 2: return TEscolhaDiaUtil::Antecipa;
            default: return TEscolhaDiaUtil::Mantem;
            }
        });
        prev->SetAsDate(data);
    } else if (Controle == venc && std::floor(venc->AsDate()) != std::floor(it->DataVencimento)) {
        // the later due dates move by as many days; none of them may fall before the emission
        const QString m = ValidaDeslocamentoEditor(p, n, venc->AsDate(), emissao_);
        if (!m.isEmpty()) {
            Mensagem(m, 1);
            venc->SetAsDate(it->DataVencimento);
        } else {
            DeslocaVencimentoEditor(p, n, venc->AsDate(), calendario_);
            // Step 2 reads this row back from the controls, so the shifted dates must be on them
            // first; otherwise the old forecast on screen would overwrite the shifted row.
            MostraParcelas(p);
        }
    }

    // 2. the row takes its edits
    it->DataVencimento = venc->AsDate();
    GravaPrevisaoEditor(*it, prev->AsDate());

    // 3. a changed amount: the later instalments share what remains of the opening total
    if (Controle == valor && valor->AsCurrency() != valorAoEntrar_) {
        // With an opening total of 300 in three instalments of 100, changing the first to 150
        // leaves 150 for the other two. A refused amount isn't put into the vector, so the final
        // MostraParcelas brings the stored one back.
        const Currency x = valor->AsCurrency();
        const QString m = ValidaValorEditor(p, n, x, totalAbertura_);
        if (!m.isEmpty()) {
            Mensagem(m, 1);
        } else {
            RedistribuiValorEditor(p, n, x, totalAbertura_);
        }
    }
    GravaParcelas(p);
    MostraParcelas(p);
    // The redisplayed amount becomes the new reference, so leaving the edit again without a change
    // doesn't share the total out twice.
    valorAoEntrar_ = valor->AsCurrency();
    dataAoEntrar_ = DataVazia;
}

// Checks the controls of all rows and keeps the dialog open if one fails. It copies no values,
// since SaiControle has already written them; it just ends a pending edit.
bool TFParcelamentoFinanceiros::Confirma() {
    if (!ValidaControles(SBParcelas->widget())) return false;
    parcelas_.CheckBrowseMode();
    accept();
    return true;
}

// Does nothing for a null, closed or empty dataset.
void AbreParcelasFinanceiros(TClientDataSet* Parcelas, TDateTime DataEmissao) {
    if (!Parcelas || !Parcelas->Active() || Parcelas->IsEmpty()) return;
    // an instalment being changed is saved or cancelled by its own form first: the editor never
    // posts it past that form's checks
    if (Parcelas->State() == dsEdit || Parcelas->State() == dsInsert) return;
    // Must be taken before the form opens, because the form writes to the dataset while the user
    // is still editing.
    const TSavePoint ponto = Parcelas->SavePoint();
    bool confirmado = false;
    {
        TFParcelamentoFinanceiros form(*Parcelas, DataEmissao, CalendarioEmpresa());
        ShowFormModal(&form);
        confirmado = form.result() == QDialog::Accepted;
    }
    // Runs after the inner block has destroyed the form, so its data source and edits are gone
    // when the rows roll back. Closing the window without confirming also ends here.
    if (!confirmado) Parcelas->RestoreSavePoint(ponto);
}
