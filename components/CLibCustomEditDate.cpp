/*
 * Turns the masked text into a date and back, with partes_ holding day, month and year behind a
 * text that may show only some of them. Setters fill partes_ and write the text from it; readers
 * complete the text with it before converting. Changing the type or the year width goes through
 * AplicaPicture, which rewrites both mask and text.
 */
#include "components/CLibCustomEditDate.h"

#include "framework/LibFuncoes.h"

using namespace Qt::StringLiterals;

TCvCustomEditDate::TCvCustomEditDate(QWidget* parent) : TCvCustomEditChar(parent) {
    resize(75, height());
    partes_ = PartesDefaultDate(tipo_);
    AplicaPicture();
}

void TCvCustomEditDate::AplicaPicture() {
    const QString p = PictureDate(tipo_, anoQuatroCasa_);
    if (p == Picture()) return;
    // The base version is called by name: this class's SetPicture leads back here and would
    // recurse without end. It blanks the text, so the date is written again from partes_, or the
    // empty mask if a part is 0.
    TCvCustomEditChar::SetPicture(p);
    if (partes_.Dia != 0 && partes_.Mes != 0 && partes_.Ano != 0)
        EscreveTexto(FormataTextoData(tipo_, partes_, anoQuatroCasa_));
    else
        EscreveTexto(TextoVazioDate(tipo_, anoQuatroCasa_));
}

void TCvCustomEditDate::SetPicture(const QString&) {
    AplicaPicture();
}

void TCvCustomEditDate::SetTipoPictureDate(TTipoPictureDate Valor) {
    if (Valor == tipo_) return;
    tipo_ = Valor;
    // A new type starts from its default parts; the date held before is dropped.
    partes_ = PartesDefaultDate(tipo_);
    AplicaPicture();
}

void TCvCustomEditDate::SetAnoQuatroCasa(bool Valor) {
    if (Valor == anoQuatroCasa_) return;
    anoQuatroCasa_ = Valor;
    AplicaPicture();
}

void TCvCustomEditDate::SetDataDefault(TDataDefault Valor) {
    dataDefault_ = Valor;
    // The date is worked out once, at this call, and does not follow the calendar afterwards.
    switch (Valor) {
    case ddCorrente:
        SetAsDate(Date());
        break;
    case ddInicioMes:
        SetAsDate(PrimeiroDiaMes(Date()));
        break;
    case ddFinalMes:
        SetAsDate(UltimoDiaMes(Date()));
        break;
    case ddNone:
        break;
    }
}

TDateTime TCvCustomEditDate::AsDate() const {
    try {
        return StrToData(CompletaTextoData(tipo_, anoQuatroCasa_, text(), partes_));
    } catch (...) {
        // A text that cannot be converted counts as no date, so callers need no handler of their
        // own.
        return DataVazia;
    }
}

void TCvCustomEditDate::SetAsDate(TDateTime Valor) {
    if (Valor == AsDate()) return;
    if (Valor <= DataVazia) {
        partes_ = PartesDefaultDate(tipo_);
        EscreveTexto(TextoVazioDate(tipo_, anoQuatroCasa_));
        return;
    }
    int a = 0, m = 0, d = 0;
    DecodeDate(Valor, a, m, d);
    partes_ = {d, m, a};
    EscreveTexto(FormataTextoData(tipo_, partes_, anoQuatroCasa_));
}

QString TCvCustomEditDate::TextoDataInvalida() const {
    return anoQuatroCasa_ ? u" /  /    "_s : u" /  /  "_s;
}

QString TCvCustomEditDate::AsDateString() const {
    const QString completo = CompletaTextoData(tipo_, anoQuatroCasa_, text(), partes_);
    return ValidaData(completo) ? completo : TextoDataInvalida();
}

void TCvCustomEditDate::SetAsDateString(const QString& Valor) {
    if (Valor == AsDateString()) return;
    if (ValidaData(Valor) && StrToData(Valor) > DataVazia) {
        // The parts are read by fixed columns: "25/12/2024" gives 25, 12 and 2024.
        partes_.Dia = Valor.mid(0, 2).trimmed().toInt();
        partes_.Mes = Valor.mid(3, 2).trimmed().toInt();
        partes_.Ano = Valor.mid(6, 4).trimmed().toInt();
        EscreveTexto(FormataTextoData(tipo_, partes_, anoQuatroCasa_));
    } else {
        partes_ = PartesDefaultDate(tipo_);
        EscreveTexto(TextoVazioDate(tipo_, anoQuatroCasa_));
    }
}

QString TCvCustomEditDate::FormataData(const QString& Formato) const {
    return FormataDataTexto(Formato, AsDate());
}

bool TCvCustomEditDate::ValidaConteudo() {
    if (Vazio(AsTextSemLiterais())) return true;
    // An invalid text arrives here as TextoDataInvalida, so an override of that must also return
    // something ValidaData refuses.
    if (!ValidaData(AsDateString())) return false;
    EscreveTexto(CorrigeTextoData(text(), AsTextSemLiterais(), tipo_, partes_, anoQuatroCasa_));
    return true;
}

void TCvCustomEditDate::DoExit() {
    // The typed parts must be read before the text is rewritten from them; otherwise the previous
    // date would come back.
    PartesDataDoTexto(tipo_, anoQuatroCasa_, text(), partes_);
    if (Vazio(AsTextSemLiterais()))
        EscreveTexto(TextoVazioDate(tipo_, anoQuatroCasa_));
    else
        EscreveTexto(FormataTextoData(tipo_, partes_, anoQuatroCasa_));
    TCvCustomEditChar::DoExit();
}
