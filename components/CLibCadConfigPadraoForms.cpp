/*
 * Saves the values of chosen controls and the column layouts of grids as delimited text in one
 * record per form, and applies them back. Controls become lines of name, property and value, which
 * loading splits again and matches to widgets by object name. Grid layouts go from the live grid
 * to a column list and then to text, and back the same way. Each save reads the form's record
 * first and changes one of its three texts, so the other two survive. Saving raises an error when
 * there is no store, while loading without one changes nothing.
 */
#include "components/CLibCadConfigPadraoForms.h"

#include "components/CLibCustomEditDate.h"
#include "components/CLibCustomEditNum.h"
#include "components/CLibCustomRadioGroup.h"
#include "components/CLibDbGrid.h"
#include "components/LibFuncoesControls.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Not owned: nothing here deletes it, so whoever sets it must keep the object alive while it is in
// use.
TCvArmazemConfiguracao* g_armazem = nullptr;

// Empty text raises too, because toInt accepts no blank. The message quotes the text as received,
// before trimming.
int InteiroOuErro(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(u"'%1' não é um valor inteiro válido"_s.arg(texto));
    return v;
}

// A number saved by an older station may carry the regional "," as its decimal mark.
long double NumeroOuErro(const QString& texto) {
    // "1,5" becomes "1.5" and is read as 1.5. "1.234,5" has both marks, so it is left alone and
    // raises.
    QString t = texto.trimmed();
    if (t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) throw EConvertError(u"'%1' não é um valor numérico válido"_s.arg(texto));
    return v;
}
} // namespace

void DefineArmazemConfiguracaoPadrao(TCvArmazemConfiguracao* Armazem) {
    g_armazem = Armazem;
}
TCvArmazemConfiguracao* ArmazemConfiguracaoPadrao() {
    return g_armazem;
}

tComponentePropriedade ComponentePropriedade(QWidget* Componente, const QString& Propriedade) {
    return {Componente, Propriedade};
}

// A column titled Nome on field NOME, 120 wide and visible, gives "Nome|NOME|120|1;". No columns
// give an empty text.
QString TextoLayoutGrid(const std::vector<TColunaGrid>& Colunas) {
    QString r;
    for (const TColunaGrid& c : Colunas)
        r += c.Titulo + QLatin1Char('|') + c.FieldName + QLatin1Char('|') + QString::number(c.Largura) +
             QLatin1Char('|') + (c.Visivel ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(';');
    return r;
}

// Consumes the text from the left, four cuts per column, until nothing remains. The ";" after the
// last column may be missing, but "Nome|NOME" raises, because its width is cut from an empty rest.
std::vector<TColunaGrid> LeLayoutGrid(const QString& Texto) {
    std::vector<TColunaGrid> r;
    QString resto = Texto;
    while (!resto.isEmpty()) {
        auto corta = [&resto](QChar sep) {
            const int p = int(resto.indexOf(sep));
            QString parte = p < 0 ? resto : resto.left(p);
            resto = p < 0 ? QString() : resto.mid(p + 1);
            return parte;
        };
        TColunaGrid c;
        c.Titulo = corta(QLatin1Char('|'));
        c.FieldName = corta(QLatin1Char('|'));
        c.Largura = InteiroOuErro(corta(QLatin1Char('|')));
        c.Visivel = InteiroOuErro(corta(QLatin1Char(';'))) != 0;
        r.push_back(c);
    }
    return r;
}

std::vector<TColunaGrid> ColunasDoGrid(TCvDbGrid* Grid) {
    std::vector<TColunaGrid> r;
    if (!Grid || !Grid->Modelo()) return r;
    if (Grid->Modelo()->columnCount() == 0) {
        // dataset closed: the columns as the grid defines them
        for (const TColunaDbGrid& c : Grid->Colunas())
            r.push_back({c.Titulo.isEmpty() ? c.FieldName : c.Titulo, c.FieldName, c.Largura, c.Visivel});
        return r;
    }
    // v is the position on screen and c the model's column, so the list keeps the order the user
    // dragged the columns into.
    for (int v = 0; v < Grid->Modelo()->columnCount(); ++v) {
        const int c = Grid->horizontalHeader()->logicalIndex(v);
        TColunaGrid col;
        col.Titulo = Grid->Modelo()->headerData(c, Qt::Horizontal).toString();
        col.FieldName = Grid->CampoDaColuna(c) ? Grid->CampoDaColuna(c)->FieldName() : QString();
        col.Largura = Grid->columnWidth(c);
        col.Visivel = !Grid->isColumnHidden(c);
        if (!col.Visivel) // a hidden column has no width on screen: the one it will have again
            for (const TColunaDbGrid& d : Grid->Colunas())
                if (d.FieldName.compare(col.FieldName, Qt::CaseInsensitive) == 0) col.Largura = d.Largura;
        r.push_back(col);
    }
    return r;
}

void AplicaColunasGrid(TCvDbGrid* Grid, const std::vector<TColunaGrid>& Colunas) {
    if (!Grid) return;
    // the grid keeps the layout itself: it stands also while its dataset is closed and reopened
    std::vector<TColunaDbGrid> colunas;
    // The field name goes before the caption here, the reverse of TColunaGrid. Both are strings,
    // so a swap would compile unnoticed.
    for (const TColunaGrid& c : Colunas)
        colunas.push_back({c.FieldName, c.Titulo, c.Largura, c.Visivel});
    Grid->SetColunas(colunas);
}

// ---------------------------------------------------------------------------------------------

TCvConfiguracaoPadraoForm::TCvConfiguracaoPadraoForm(QObject* owner) : QObject(owner) {}

// Looked up on each call, so a store set later takes effect at the next load or save. The result
// may be null and callers must check it.
TCvArmazemConfiguracao* TCvConfiguracaoPadraoForm::ArmazemAtual() const {
    return Armazem ? Armazem : ArmazemConfiguracaoPadrao();
}

// Climbs from the owner to the nearest widget and takes its top-level window, so an owner inside a
// nested panel still yields the window's name. Without a widget above, the key is empty.
QString TCvConfiguracaoPadraoForm::NomeForm() const {
    for (QObject* o = parent(); o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) return w->window()->objectName();
    return QString();
}

// The first matching type decides alone: a date edit asked for TEXT adds no line, even though
// later branches know that property. The property is compared in upper case but stored as given.
// The 17 digits used for numbers are enough to read back the same double.
void TCvConfiguracaoPadraoForm::AdicionaLinha(QWidget* c, const QString& Propriedade) {
    const QString p = Propriedade.toUpper();
    QString valor;
    bool casa = false;
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        if (p == QLatin1String("CHECKED"))
            casa = true, valor = cb->isChecked() ? u"1"_s : u"0"_s;
    } else if (auto* rg = qobject_cast<TCvCustomRadioGroup*>(c)) {
        if (p == QLatin1String("ITEMINDEX")) casa = true, valor = QString::number(rg->ItemIndex());
    } else if (auto* d = qobject_cast<TCvCustomEditDate*>(c)) {
        if (p == QLatin1String("ASDATE")) casa = true, valor = DataToStr(d->AsDate(), false);
    } else if (auto* n = qobject_cast<TCvCustomEditNum*>(c)) {
        // "." whatever the station's regional settings, so every station reads it back
        if (p == QLatin1String("ASFLOAT"))
            casa = true, valor = QString::number(double(n->AsFloat()), 'g', 17);
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        if (p == QLatin1String("TEXT")) casa = true, valor = e->text();
    } else if (p == QLatin1String("TEXT") && c->metaObject()->indexOfProperty("text") >= 0) {
        casa = true, valor = c->property("text").toString();
    }
    if (casa) linhas_ << c->objectName() + QLatin1Char('|') + Propriedade + QLatin1Char('|') + valor;
}

void TCvConfiguracaoPadraoForm::GravaConfiguracao(const std::vector<tComponentePropriedade>& Componentes) {
    linhas_.clear();
    for (const tComponentePropriedade& cp : Componentes)
        if (cp.Componente) AdicionaLinha(cp.Componente, cp.Propriedade);
    TCvArmazemConfiguracao* a = ArmazemAtual();
    if (!a) throw Exception(u"Erro na gravação da Configuração do Form."_s);
    TRegistroConfiguracaoForm r;
    // The result is ignored because a form without a record simply starts from an empty one.
    a->Le(NomeForm(), r);
    // The new lines replace the old ones, so a control left out of the list loses its saved value.
    r.ConfiguracaoPadrao.clear();
    for (const QString& l : linhas_)
        r.ConfiguracaoPadrao += l + u"\r\n"_s;
    a->Grava(NomeForm(), r);
}

// In "chkAtivo|Checked|1" the bars are at 8 and 16, giving the name chkAtivo, the property CHECKED
// and the value 1. A line with fewer than two bars is skipped, and a further bar ends the value.
void TCvConfiguracaoPadraoForm::AplicaLinha(const QString& Linha) {
    const int p1 = int(Linha.indexOf(QLatin1Char('|')));
    if (p1 < 0) return;
    const QString nome = Linha.left(p1);
    const int p2 = int(Linha.indexOf(QLatin1Char('|'), p1 + 1));
    if (p2 < 0) return;
    const QString prop = Linha.mid(p1 + 1, p2 - p1 - 1).toUpper();
    QString valor = Linha.mid(p2 + 1);
    if (const int p3 = int(valor.indexOf(QLatin1Char('|'))); p3 >= 0) valor = valor.left(p3);
    QWidget* form = nullptr;
    for (QObject* o = parent(); o && !form; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o)) form = w->window();
    if (!form) return;
    // findChild searches only descendants, so the window itself is compared first. A name no
    // longer on the form is skipped silently.
    QWidget* c = form->objectName() == nome ? form : form->findChild<QWidget*>(nome);
    if (!c) return;
    // These branches must keep the same types, order and properties as AdicionaLinha, or a saved
    // line would find no match here.
    if (auto* cb = qobject_cast<QCheckBox*>(c)) {
        if (prop == QLatin1String("CHECKED")) cb->setChecked(InteiroOuErro(valor) != 0);
    } else if (auto* rg = qobject_cast<TCvCustomRadioGroup*>(c)) {
        if (prop == QLatin1String("ITEMINDEX")) rg->SetItemIndex(InteiroOuErro(valor));
    } else if (auto* d = qobject_cast<TCvCustomEditDate*>(c)) {
        if (prop == QLatin1String("ASDATE")) d->SetAsDate(StrToData(valor));
    } else if (auto* n = qobject_cast<TCvCustomEditNum*>(c)) {
        if (prop == QLatin1String("ASFLOAT")) n->SetAsFloat(NumeroOuErro(valor));
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        if (prop == QLatin1String("TEXT")) e->setText(valor);
    } else if (prop == QLatin1String("TEXT") && c->metaObject()->indexOfProperty("text") >= 0) {
        c->setProperty("text", valor);
    }
}

// Lines are applied in saved order. A value that fails to convert raises and stops the rest, with
// the earlier controls already changed.
void TCvConfiguracaoPadraoForm::CarregaConfiguracao() {
    linhas_.clear();
    TCvArmazemConfiguracao* a = ArmazemAtual();
    TRegistroConfiguracaoForm r;
    if (!a || !a->Le(NomeForm(), r)) return;
    linhas_ = r.ConfiguracaoPadrao.split(u"\r\n"_s, Qt::SkipEmptyParts);
    for (const QString& l : linhas_)
        AplicaLinha(l);
}

// True only when a layout was applied. The whole text is parsed before the grid is touched, so a
// bad width raises and leaves the columns as they were.
bool TCvConfiguracaoPadraoForm::CarregaGrid(TCvDbGrid* Grid, bool lGridForm) {
    TCvArmazemConfiguracao* a = ArmazemAtual();
    TRegistroConfiguracaoForm r;
    if (!Grid || !a || !a->Le(NomeForm(), r)) return false;
    const QString texto = lGridForm ? r.GridForm : r.GridLibPesquisa;
    if (texto.isEmpty()) return false;
    AplicaColunasGrid(Grid, LeLayoutGrid(texto));
    return true;
}

// A null grid stores an empty layout, which CarregaGrid treats as none saved.
void TCvConfiguracaoPadraoForm::GravaGrid(TCvDbGrid* Grid, bool lGridForm) {
    TCvArmazemConfiguracao* a = ArmazemAtual();
    if (!a) throw Exception(u"Erro na gravação da Configuração do Form."_s);
    TRegistroConfiguracaoForm r;
    a->Le(NomeForm(), r);
    (lGridForm ? r.GridForm : r.GridLibPesquisa) = TextoLayoutGrid(ColunasDoGrid(Grid));
    a->Grava(NomeForm(), r);
}
