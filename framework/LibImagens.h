#pragma once
// The shared glyphs of the framework's buttons and message dialogs, made once at start-up.
#include <QPixmap>
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

struct TEstruturaImagem {
    QString Nome;
    QPixmap Imagem;
};

// Indices callers use: the toolbar and detail buttons, the lookup buttons, the dialog icons 15-18.
enum TIndiceImagem : uint8_t {
    imGrava, imCancela, imInclue, imExclue, imAltera, imPesquisa, imEdit, imGrid, imPontos, imPrimeiro,
    imAnterior, imPosterior, imUltimo, imImprime, imSetaParaBaixo, imWarning, imError, imInformation,
    imConfirmation, imPrimeiroVertical, imAnteriorVertical, imPosteriorVertical, imUltimoVertical, imExecuta,
    imAtualiza, imRetornaRegistro, imGravaDetalhe, imFiltroOn, imFiltroOff
};
inline constexpr int QuantidadeImagens = 29;

// The table (made on first use: pixmaps exist only once the GUI application does).
std::array<TEstruturaImagem, QuantidadeImagens>& ImagensSistema();

void CriaEstruturaImagem(const QString& Nome, TEstruturaImagem& Estrutura);
void MontaTabelaImagens();
// Fills the table with the glyphs (needs a GUI application); done once, later calls do nothing.
void CarregaImagens();
void LiberaImagens();
// Gives entry Indice to a picture label or a button; other controls are left alone.
void AtribuiImagem(QWidget* Controle, uint8_t Indice);
