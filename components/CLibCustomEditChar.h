#pragma once
// The masked character edit: a single-line edit whose text follows a picture (see
// LibFuncoesEditChar.h). Every keystroke, paste, deletion and text set by code passes through the
// picture engine; code that sets the text gives it with its literals ('12345-678' for "99999-999"),
// a raw value goes through AsTextSemLiterais.
#include "components/CLibCorvaneProp.h"
#include "components/LibFuncoesEditChar.h"

#include <QLineEdit>

class TCvCustomEditChar : public QLineEdit, public ICvControleCorvane {
    Q_OBJECT
    Q_PROPERTY(QString Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(QString AsTextSemLiterais READ AsTextSemLiterais WRITE SetAsTextSemLiterais)
    Q_PROPERTY(bool ReadOnly READ SomenteLeitura WRITE DefineSomenteLeitura)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
public:
    explicit TCvCustomEditChar(QWidget* parent = nullptr);

    const QString& Picture() const { return picture_; }
    // Setting a picture clears the value (the text becomes the blank mask).
    virtual void SetPicture(const QString& Value);
    QString AsTextSemLiterais() const;
    void SetAsTextSemLiterais(const QString& Value);
    TCharCase CharCase() const { return charCase_; }
    void SetCharCase(TCharCase Value);
    // With a picture the length is the picture's: any value stays 0.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Value);
    // Sets the text as code does: formatted by the picture.
    void setText(const QString& Texto);
    QString Text() const { return text(); }
    void SetText(const QString& Texto) { setText(Texto); }
    bool EmDigitacao() const { return emDigitacao_; }

    void Formata();
    void PosicionaNoEditavel();

    // ICvControleCorvane
    TCorvaneProp* Corvane() const override { return corvane_; }
    bool Preenchido() const override;
    void SelecionaTexto() override;
    bool SomenteLeitura() const override;
    void DefineSomenteLeitura(bool v) override;

protected:
    bool PictureEmBranco() const { return picture_.trimmed().isEmpty(); }
    // The text as the window takes it: every text passes the picture.
    void EscreveTexto(const QString& Texto);
    // Whether key-down marks the control as being typed into (date edits do not).
    virtual bool MarcaDigitacaoNoKeyDown() const { return true; }
    // Typing over the whole text of a picture that starts with a literal first skips the literal.
    virtual bool PulaLiteralInicial() const { return true; }
    // The Insert key switches the insert mode also without a picture (the data-aware edits).
    virtual bool InsertSemPicture() const { return false; }
    // The text of a text set by code, before the picture formats it (data-aware layers adjust it).
    virtual QString PreparaTexto(const QString& Texto) { return Texto; }
    // A change is about to be written by the user (data-aware: puts the dataset in edit state).
    virtual bool PodeModificar() { return !SomenteLeitura(); }
    // Esc; the data-aware layer restores the field.
    virtual bool TrataEsc() { return false; }
    // Called after every change of the text (typed or set); the data-aware layer marks the link.
    virtual void Alterou() {}
    // Completes the key-down with the property object's navigation.
    virtual void KeyDownHost(QKeyEvent* e);
    // Key-press part; returns true when the key was consumed.
    virtual bool KeyPressAntes(QKeyEvent*) { return false; }
    virtual void DoEnter();
    virtual void DoExit();
    // Enter order of the property object: most hosts colour first, the CNPJ/CPF edits last.
    virtual bool EntraAntesDoInherited() const { return true; }

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Leaving the control for another one: the property object's exit, then DoExit.
    virtual void SaiDoControle();

    void CriaCorvane(bool TabEnter = true);
    void ColaTextoClipboard();
    void ApagaSelecaoOuCaracter(bool ComoBackspace);

    TCorvaneProp* corvane_ = nullptr;
    bool somenteLeitura_ = false;
    bool entrou_ = false; // between enter and exit (a message box in between changes nothing)

private:
    void TextoMudou();
    bool TeclaNavegacao(QKeyEvent* e);
    void TeclaImprimivel(QChar c);
    // The 1-based place of the picture's last placeholder (0 when it has none).
    int UltimaPosicaoEditavelOuZero() const;
    void TeclaSemPicture(QChar c);

    QString picture_;
    TCharCase charCase_ = ecNormal;
    int maxLength_ = 0;
    bool formatando_ = false;
    bool emDigitacao_ = false;
};
