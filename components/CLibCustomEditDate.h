#pragma once
// The date edit: a masked edit whose picture follows from its date picture type (full date, month
// and year, day and month, or one part). The parts the type does not show come from the working
// period, so there is always a complete date behind the text. The empty date is DataVazia, shown as
// the blank mask.
#include "components/CLibCustomEditChar.h"
#include "components/LibFuncoesEditDate.h"
#include "platform/core/DateTime.h"

enum TDataDefault { ddNone, ddCorrente, ddInicioMes, ddFinalMes };

class TCvCustomEditDate : public TCvCustomEditChar {
    Q_OBJECT
public:
    explicit TCvCustomEditDate(QWidget* parent = nullptr);

    // The picture always follows the type: the value given is ignored.
    void SetPicture(const QString& Value) override;
    TTipoPictureDate TipoPictureDate() const { return tipo_; }
    void SetTipoPictureDate(TTipoPictureDate Valor);
    bool AnoQuatroCasa() const { return anoQuatroCasa_; }
    void SetAnoQuatroCasa(bool Valor);
    TDataDefault DataDefault() const { return dataDefault_; }
    void SetDataDefault(TDataDefault Valor);

    // An empty or invalid text reads as DataVazia; DataVazia (or earlier) shows the blank mask.
    TDateTime AsDate() const;
    void SetAsDate(TDateTime Valor);
    QString AsDateString() const;
    void SetAsDateString(const QString& Valor);
    QString FormataData(const QString& Formato) const;
    const TPartesData& Partes() const { return partes_; }

    // The date check run before the focus may leave forward: an incomplete or impossible date fails
    // (without a message of its own); a valid one is zero-padded.
    bool ValidaConteudo() override;

protected:
    bool MarcaDigitacaoNoKeyDown() const override { return false; }
    void DoExit() override;
    // The invalid-date texts of AsDateString: the plain edit gives the longer one with four-digit
    // years, the data-aware one the other way round (forms compare with them).
    virtual QString TextoDataInvalida() const;
    void AplicaPicture();

    TTipoPictureDate tipo_ = dtDDMMAA;
    bool anoQuatroCasa_ = false;
    TDataDefault dataDefault_ = ddNone;
    mutable TPartesData partes_;
};
