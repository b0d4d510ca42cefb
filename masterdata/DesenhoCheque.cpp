/*
 * Draws a sample cheque from the positions stored in a model's record. Atualiza turns the record
 * into a list of parts and a line count, then asks for a repaint; painting and RetanguloParte work
 * only from that copy, so Atualiza must be called again after the record changes. Lines and
 * columns are 1-based and are scaled to the widget's current size at each call, so resizing needs
 * no new read.
 */
#include "masterdata/DesenhoCheque.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int Inteiro(const TClientDataSet& ds, const char16_t* Campo) {
    const TField* f = ds.FindField(QStringView(Campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The amount in words cut (or filled with '*') to the width the model gives.
QString Extenso(const QString& Texto, int Tamanho) {
    // Without a width the sample stays whole. With width 30, "CINQUENTA E SEIS CENTAVOS" (25
    // characters) gets five "*"; with width 9 only "CINQUENTA" is left.
    if (Tamanho <= 0) return Texto;
    return Texto.left(Tamanho).leftJustified(Tamanho, u'*');
}

} // namespace

TDesenhoCheque::TDesenhoCheque(QWidget* Pai) : QWidget(Pai) {
    setObjectName(u"DesenhoCheque"_s);
    setMinimumSize(360, 150);
}

void TDesenhoCheque::Atualiza(const TClientDataSet& m) {
    partes_.clear();
    linhas_ = 0;
    // A model being inserted is drawn even while its dataset still counts as empty. The old parts
    // are already cleared, so the early return leaves a blank cheque.
    if (!m.Active() || (m.IsEmpty() && m.State() != dsInsert)) {
        update();
        return;
    }
    linhas_ = Inteiro(m, u"NUMEROLINHASCHEQUE");
    const auto parte = [this](const QString& Nome, int Linha, int Coluna, const QString& Amostra) {
        // a line 0 is not printed
        if (Linha > 0) partes_.push_back({Nome, Linha, std::max(Coluna, 1), Amostra});
    };
    // Any value other than "N" gives a four-digit year; a dataset without the field gives two
    // digits.
    const bool ano4 = m.FindField(u"ANO4CASAS") && m.FindField(u"ANO4CASAS")->AsString() != u"N"_s;
    parte(u"Valor"_s, Inteiro(m, u"LINHAVALORCHEQUE"), Inteiro(m, u"COLUNAVALORCHEQUE"), u"#1.234,56#"_s);
    parte(u"Extenso1"_s, Inteiro(m, u"LINHAEXTENSO1"), Inteiro(m, u"COLUNAEXTENSO1"),
          Extenso(u"UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E "_s, Inteiro(m, u"TAMANHOEXTENSO1")));
    parte(u"Extenso2"_s, Inteiro(m, u"LINHAEXTENSO2"), Inteiro(m, u"COLUNAEXTENSO2"),
          Extenso(u"CINQUENTA E SEIS CENTAVOS"_s, Inteiro(m, u"TAMANHOEXTENSO2")));
    parte(u"Favorecido"_s, Inteiro(m, u"LINHAFAVORECIDO"), Inteiro(m, u"COLUNAFAVORECIDO"), u"FAVORECIDO"_s);
    // Place, day, month and year share this line, so a 0 here removes all four.
    const int linhaData = Inteiro(m, u"LINHALOCALIDADEDATA");
    parte(u"Localidade"_s, linhaData, Inteiro(m, u"COLUNALOCALIDADE"), u"LOCALIDADE"_s);
    parte(u"Dia"_s, linhaData, Inteiro(m, u"COLUNADIA"), u"15"_s);
    parte(u"Mes"_s, linhaData, Inteiro(m, u"COLUNAMES"), u"DEZEMBRO"_s);
    parte(u"Ano"_s, linhaData, Inteiro(m, u"COLUNAANO"), ano4 ? u"2026"_s : u"26"_s);
    parte(u"BomPara"_s, Inteiro(m, u"LINHABOMPARA"), Inteiro(m, u"COLUNABOMPARA"), u"15/01/2027"_s);
    update();
}

int TDesenhoCheque::Colunas() const {
    // a cheque line of 80 columns, wider when a part prints beyond it
    int colunas = 80;
    // The value sample has 10 characters: at column 75 it ends in column 75 - 1 + 10 = 84, and the
    // grid grows to 84 columns.
    for (const TParteCheque& p : partes_)
        colunas = std::max(colunas, p.Coluna - 1 + int(p.Amostra.size()));
    return colunas;
}

QRect TDesenhoCheque::Area() const {
    // The right and bottom lose one pixel more because drawRect paints its outline one pixel past
    // the rectangle; the margin is then 4 on every side.
    return rect().adjusted(4, 4, -5, -5);
}

QRect TDesenhoCheque::RetanguloParte(const QString& Nome) const {
    const auto it = std::find_if(partes_.begin(), partes_.end(), [&](const TParteCheque& p) { return p.Nome == Nome; });
    if (it == partes_.end()) return {};
    const QRect a = Area();
    const int linhas = std::max({linhas_, 1, it->Linha});
    const double altura = double(a.height()) / linhas;
    const double largura = double(a.width()) / Colunas();
    return QRect(a.left() + int((it->Coluna - 1) * largura), a.top() + int((it->Linha - 1) * altura),
                 std::max(1, int(it->Amostra.size() * largura)), std::max(1, int(altura)));
}

void TDesenhoCheque::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect a = Area();
    p.fillRect(a, QColor(236, 244, 236));
    p.setPen(QPen(QColor(90, 110, 90), 1));
    p.drawRect(a);
    if (partes_.isEmpty() && linhas_ == 0) return;
    // the printer's lines, faint
    const int linhas = std::max(linhas_, 1);
    p.setPen(QPen(QColor(200, 215, 200), 1, Qt::DotLine));
    for (int l = 1; l < linhas; ++l) {
        const int y = a.top() + int(double(a.height()) * l / linhas);
        p.drawLine(a.left() + 1, y, a.right() - 1, y);
    }
    QFont fonte(u"Monospace"_s);
    fonte.setStyleHint(QFont::TypeWriter);
    for (const TParteCheque& parte : partes_) {
        const QRect r = RetanguloParte(parte.Nome);
        // a part beyond the cheque's lines shows in red: it would print on the next cheque
        const bool fora = parte.Linha > linhas_;
        // The size follows the narrower of line height and character width, and is never under 6.
        // At 520 x 200 with 8 lines and 80 columns, the value sample is 63 wide: 63 / 10 gives 6,
        // times 1.6 gives 9 pixels.
        fonte.setPixelSize(std::max(6, std::min(r.height() - 1, int(r.width() / std::max<qsizetype>(1, parte.Amostra.size()) * 1.6))));
        p.setFont(fonte);
        p.setPen(fora ? QColor(Qt::red) : QColor(Qt::black));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, parte.Amostra);
    }
}
