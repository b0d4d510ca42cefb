#include "components/CLibCustomDbEditNum.h"

#include "components/CLibToolBar.h"
#include "components/LibFuncoesControls.h"
#include "components/LibFuncoesEditNum.h"
#include "components/LibMensagemComponentes.h"
#include "components/LibMudaFoco.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QPointer>
#include <QScopeGuard>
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
    if (gravandoAtribuido_) return;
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
        // a stored amount the picture cannot hold shows 0 (with the overflow message): it stays
        // as stored until the user types another value
        naoExibivel_ = !f->IsNull() && f->AsFloat() != 0 && AsFloat() == 0;
    }
    digitado_ = false;
    carregando_ = false;
}

void TCvCustomDbEditNum::GravaCampo() {
    TField* f = Field();
    if (!f || SomenteLeitura()) return;
    if (naoExibivel_ && !digitado_) return;
    const QString t = VirgulaParaPonto(RetiraMilhar(text()));
    if (f->AsString() != t && (!f->IsNull() || t != u"0"_s)) {
        ligacao_.DataLink->Edit();
        f->SetAsString(t);
    }
}

void TCvCustomDbEditNum::GravaTextoNoCampo() {
    if (TField* f = Field()) f->SetAsString(VirgulaParaPonto(RetiraMilhar(text())));
}

// A value given by code that the picture cannot show (the overflow message, the edit at 0) is not
// turned into 0 in the field: the field takes the value itself, rounded as the picture rounds, and
// keeps it as a stored value too wide for the picture keeps it, until the user types another one.
void TCvCustomDbEditNum::GravaValorAtribuido(bool NaoZero,
                                             const std::function<QString(int Decimais)>& Valor) {
    naoExibivel_ = NaoZero && AsFloat() == 0;
    digitado_ = false;
    if (!naoExibivel_) {
        GravaTextoNoCampo();
        return;
    }
    const TPictureNumerica p = AnalisaPictureNumerica(Picture());
    // the edit already shows what it can (0, with the message said once)
    gravandoAtribuido_ = true;
    const auto fim = qScopeGuard([this] { gravandoAtribuido_ = false; });
    if (TField* f = Field()) f->SetAsString(Valor(p.PosVirgula > 0 ? p.Decimais : 0));
}

void TCvCustomDbEditNum::SetAsFloat(long double Valor) {
    TCvCustomEditNum::SetAsFloat(Valor);
    GravaValorAtribuido(Valor != 0,
                        [Valor](int Decimais) { return NumericoToStr(Arredonda(Valor, Decimais)); });
}

void TCvCustomDbEditNum::SetAsCurrency(Currency Valor) {
    TCvCustomEditNum::SetAsCurrency(Valor);
    GravaValorAtribuido(!Valor.Rounded(2).IsZero(), [Valor](int Decimais) {
        return Valor.Rounded(2).Rounded(std::min(Decimais, 2)).ToString(QLatin1Char('.'));
    });
}

void TCvCustomDbEditNum::SetAsInteger(int64_t Valor) {
    TCvCustomEditNum::SetAsInteger(Valor);
    GravaValorAtribuido(Valor != 0, [Valor](int) { return InteiroToStr(Valor); });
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

void TCvDbEditNum::SetDataSource(TDataSource* Valor) {
    TCvCustomDbEditNum::SetDataSource(Valor);
    if (Valor) VerificaNumeracaoAutomatica(DataField(), Picture());
}

void TCvDbEditNum::SetDataField(const QString& Valor) {
    TCvCustomDbEditNum::SetDataField(Valor);
    if (!Valor.isEmpty()) VerificaNumeracaoAutomatica(Valor, Picture());
}

void TCvDbEditNum::SetPicture(const QString& Value) {
    TCvCustomDbEditNum::SetPicture(Value);
    if (!Value.isEmpty()) VerificaNumeracaoAutomatica(DataField(), Value);
}

void TCvDbEditNum::VerificaNumeracaoAutomatica(const QString& DataField, const QString& Picture) {
    auto* tb = BuscaComponente<TCvToolBar>(parentWidget());
    if (!tb || !tb->CampoChave()) return;
    auto* chave = qobject_cast<TCvCustomDbEditNum*>(tb->CampoChave());
    if (!chave || chave->objectName().compare(objectName(), Qt::CaseInsensitive) != 0) return;
    const qsizetype virgula = Picture.indexOf(QLatin1Char(','));
    if (virgula < 0) return;
    const QString nova = Picture.left(virgula);
    MensagemComponente(u"Como o campo:"_s + DataField + u" é um campo de numeração automática,"_s +
                           u"\r\nsua picture não pode ter decimais. Redefinindo a picture deste"_s +
                           u"\r\nEdit de:"_s + Picture + u" para:"_s + nova,
                       2, 2);
    // the shortened picture is the one that stays, also when the picture was being assigned
    TCvCustomDbEditNum::SetPicture(nova);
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

void LimitaPercentualDesconto(TCvDbEditNum* Edit) {
    Edit->SetOnValida([Edit](QObject*, bool& lValido) {
        if (Edit->AsCurrency() <= Currency(100)) return;
        MensagemComponente(u"Desconto não pode ser maior que 100%"_s, 1, 2);
        lValido = false;
    });
}
