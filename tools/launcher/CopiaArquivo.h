#pragma once
// Copying one file with the replace and retry questions, and the atomic replacement underneath:
// the new content is written to a temporary file in the target's folder, synced, given the old
// file's mode and renamed over the target, so a reader sees the old file or the whole new one.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QDateTime;

// Answers of the questions: the modal results of the message box.
enum TRespostaCopia : uint16_t { rcIgnora = 5, rcSim = 6, rcNao = 7 };

struct TPerguntaCopia {
    QString Titulo;
    QString Texto;
    bool Ignora = false;     // Ignora offered besides Sim and Não
    bool PadraoSim = false;  // default button Sim, else Não
    int Tipo = 1;            // glyph of the message kind (1 Erro)
};

// Where the questions and the abort message go; without Pergunta every question is answered Não.
struct TDialogosCopia {
    std::function<uint16_t(const TPerguntaCopia&)> Pergunta;
    std::function<void(const QString& Texto)> Erro;
};

// The launcher asks whether to retry a target that cannot be replaced; the installer goes
// straight to the copy, whose failure gives the write question.
enum class TVarianteCopia { Lancador, Instalador };

bool CopiaArquivoConfirmando(const QString& Origem, const QString& Destino, bool ApagaDestino, bool LimpaAtributos,
                             bool ConfirmaSubstituicao, bool PerguntaSeErro, bool BotaoIgnora, bool SomenteSeDiferente,
                             const TDialogosCopia& Dialogos = {},
                             TVarianteCopia Variante = TVarianteCopia::Lancador);

// Last write of a file to the second, in local time; nothing when the file is missing.
std::optional<QDateTime> CarimboArquivo(const QString& Arquivo);
// "1.234.567"
QString TamanhoComMilhar(int64_t Tamanho);

// A temporary file in a folder (mkstemp), removed unless Conclui renamed it over its target. It
// stays locked while its owner lives, so that a later run can tell it from one left behind by a
// program that was killed before it could clean up.
class TArquivoTemporario {
public:
    // Base names the file ("." + Base + ".XXXXXX"); Valido() is false when it could not be made.
    TArquivoTemporario(const QString& Pasta, const QString& Base);
    ~TArquivoTemporario();
    TArquivoTemporario(const TArquivoTemporario&) = delete;
    TArquivoTemporario& operator=(const TArquivoTemporario&) = delete;

    bool Valido() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const QString& Caminho() const { return caminho_; }
    // Writes everything; false on a failed write.
    bool Grava(const char* Dados, int64_t Tamanho);
    // Syncs the content, gives it Modo and the modification time Modificacao (seconds since the
    // epoch, when given), closes it and renames it to Destino. Without Substitui an existing
    // Destino makes it fail. False on any failure (the temporary file is then removed).
    bool Conclui(const QString& Destino, unsigned Modo, std::optional<int64_t> Modificacao, bool Substitui);

private:
    int fd_ = -1;
    QString caminho_;
};

// Removes Arquivo when it is a temporary file whose owner is gone (no process holds its lock);
// true when it was removed. A file still being written is left alone.
bool RemoveTemporarioAbandonado(const QString& Arquivo);

// Copies Origem to Destino through a temporary file; the result has the mode of the file it
// replaces (or Origem's) and keeps Origem's modification time, as a plain copy on the desktop did.
bool SubstituiArquivo(const QString& Origem, const QString& Destino, bool Substitui);
