#pragma once
// The tax authority's registration data of a CNPJ: the captcha shown, typed, and the answer shown
// for the user to confirm.
#include "masterdata/LibConsultaReceita.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class TCvEditChar;
class TCvEditCnpjCpf;

class TConsultaDadosReceitaFederal : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaDadosReceitaFederal(QWidget* owner);
    ~TConsultaDadosReceitaFederal() override;

    TCvEditCnpjCpf* EdCnpjCpf;
    QLabel* ImgCaptcha;
    QLabel* LblAtualizarCaptcha;
    TCvEditChar* EdCaptcha;
    QPushButton* BtnConsulta;
    TCvEditChar *EdRazaoSocial, *EdAbertura, *EdFantasia, *EdEndereco, *EdNumero, *EdComplemento, *EdBairro,
        *EdCidade, *EdUF, *EdCep, *EdSituacao;
    QPushButton* BtnConfirma;
    QPushButton* BtnCancela;

    // Puts the document in the edit (CNPJ mode for 18 characters, CPF otherwise).
    void MostraDocumento(const QString& CnpjCpf);
    // Fetches a new captcha; an error is shown and the picture left empty.
    void AtualizaCaptcha();
    // Runs the query; an error is shown, a new captcha fetched and the form stays.
    void Consulta();
    void Confirma();
    // The confirmed answer (valid after a confirmation with a company name shown).
    TDadosReceita Dados() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TConsultaReceita> servico_;
    bool mostrado_ = false;
};

// Shows the form modally; True when confirmed with a company name, D then filled (trade name and
// complement cleaned as the registers want them).
bool AbreConsultaDadosReceitaFederal(QWidget* Owner, const QString& CnpjCpf, TDadosReceita& D);
