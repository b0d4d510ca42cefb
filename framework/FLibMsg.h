#pragma once
// The message dialog of every form: standard buttons with Portuguese captions, sized to its text.
#include <QDialog>
#include <QPixmap>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

// Button kinds, with the modal result each gives.
enum class TBotaoMsg : uint8_t { Sim, Ok, Todos, Nao, Aborta, Cancela, Repetir, Ignora, Ajuda };
using TBotoesMsg = uint16_t;  // bit set of TBotaoMsg
constexpr TBotoesMsg Bit(TBotaoMsg b) { return TBotoesMsg(1u << unsigned(b)); }

enum TResultadoModal : uint16_t {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8
};

class TLibMensagem : public QDialog {
    Q_OBJECT
public:
    TLibMensagem(QWidget* owner, const QString& titulo, const QString& texto, TBotoesMsg botoes,
                 uint8_t botaoPadrao, uint8_t tipo);
    uint16_t Resultado() const { return resultado_; }
    QStringList CaptionsVisiveis() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Termina(uint16_t resultado);
    QLabel* LblMsg = nullptr;
    QLabel* Imagem = nullptr;
    QPushButton* botoes_[9] = {};
    TBotoesMsg visiveis_ = 0;
    uint8_t botaoPadrao_ = 2;
    uint8_t tipo_ = 0;
    uint16_t resultado_ = mrCancel;
};

// Tipo 0 "Alerta", 1 "Erro", 3 confirmation "Atenção" (Sim/Não), others "Atenção" (Ok).
// Returns 1 Ok, 6 Sim, 7 Não; 2 when an Ok dialog is closed by the window button.
uint16_t Mensagem(const QString& Texto, int Tipo, uint8_t BotaoPadrao = 2);
uint16_t ExibeMensagem(const QString& Titulo, const QString& Texto, TBotoesMsg Botoes, uint8_t BotaoPadrao,
                       uint8_t Tipo);
// Runs Acao; an exception it throws is shown as an error message (kind Erro) and gives false.
bool ExecutaMostrandoErro(const std::function<void()>& Acao);
// The title and the icon of a message kind.
QString TituloMensagem(int Tipo);
QPixmap ImagemTipoMensagem(int Tipo);
