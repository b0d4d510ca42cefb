#include "components/CLibCustomDbEditNum.h"

#include "components/LibFuncoesEditNum.h"
#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

TCvCustomDbEditNum::TCvCustomDbEditNum(QWidget* parent) : TCvCustomEditNum(parent), ligacao_(this) {
    ligacao_.DataLink->OnDataChange = [this] { MostraCampo(); };
    ligacao_.DataLink->OnUpdateData = [this] { GravaCampo(); };
}

void TCvCustomDbEditNum::SetMaxLength(int Value) {
    Q_UNUSED(Value);
}

void TCvCustomDbEditNum::DefineSomenteLeitura(bool v) {
    ligacao_.ReadOnly = v;
    QLineEdit::setReadOnly(v);
}

void TCvCustomDbEditNum::AtualizaCampo() {
    ligacao_.DataLink->UpdateRecord();
}

void TCvCustomDbEditNum::MostraCampo() {
    carregando_ = true;
    TField* f = Field();
    if (!f) {
        EscreveTexto(QString());
    } else {
        // exact amounts with the decimals of their definition
        const QString valor = f->IsNull() ? QString()
                              : IsExactType(f->DataType())
                                  ? f->AsCurrency().ToString(QLatin1Char('.'), f->Scale())
                                  : f->AsString();
        EscreveTexto(PontoParaVirgula(valor));
    }
    carregando_ = false;
}

void TCvCustomDbEditNum::GravaCampo() {
    TField* f = Field();
    if (!f || SomenteLeitura()) return;
    const QString t = VirgulaParaPonto(RetiraMilhar(text()));
    if (f->AsString() != t && (!f->IsNull() || t != u"0"_s)) {
        ligacao_.DataLink->Edit();
        f->SetAsString(t);
    }
}

void TCvCustomDbEditNum::GravaTextoNoCampo() {
    if (TField* f = Field()) f->SetAsString(VirgulaParaPonto(RetiraMilhar(text())));
}

void TCvCustomDbEditNum::SetAsFloat(long double Valor) {
    TCvCustomEditNum::SetAsFloat(Valor);
    GravaTextoNoCampo();
}

void TCvCustomDbEditNum::SetAsInteger(int64_t Valor) {
    TCvCustomEditNum::SetAsInteger(Valor);
    GravaTextoNoCampo();
}

void TCvCustomDbEditNum::Alterou() {
    if (!carregando_) ligacao_.DataLink->Modified();
}

bool TCvCustomDbEditNum::TrataEsc() {
    ligacao_.DataLink->Reset();
    selectAll();
    return true;
}

void TCvCustomDbEditNum::DoEnter() {
    if (!ligacao_.Focado) {
        ligacao_.Focado = true;
        ligacao_.DataLink->Reset();
    }
    TCvCustomEditNum::DoEnter();
}

// The value is rounded to the picture before it is written: a null field left at 0 stays null
// with an integer picture ("0"), and gets 0 with decimals ("0.00").
void TCvCustomDbEditNum::DoExit() {
    textoPronto_ = true;
    EscreveTexto(Formatado(text().trimmed() == u"-"_s ? u"0"_s : text(), true));
    try {
        ligacao_.DataLink->UpdateRecord();
    } catch (const Exception& e) {
        selectAll();
        QPointer<TCvCustomDbEditNum> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu) eu->setFocus();
        });
        MensagemComponente(e.Message(), 1, 2);
        return;
    }
    ligacao_.Focado = false;
}

TCvDbEditNum::TCvDbEditNum(QWidget* parent) : TCvCustomDbEditNum(parent) {
    CriaCorvane();
}

void TCvDbEditNum::SetOnValida(TValida Valida) {
    corvane_->OnValida = std::move(Valida);
}

void TCvDbEditNum::SetFocus() {
    FocaControle(this);
}

void TCvDbEditNum::DoEnter() {
    TCvCustomDbEditNum::DoEnter();
    TextoAnterior = text();
    ValorAnterior = AsFloat();
}

void TCvDbEditNum::DoExit() {
    if (isEnabled()) TCvCustomDbEditNum::DoExit();
    TextoAnterior = text();
    ValorAnterior = AsFloat();
}
