#pragma once
// The picture engine of the masked character edits: which character a placeholder accepts, how a
// typed, deleted or pasted character changes the text, where the caret goes, and how the text is
// shown with and without its literals. No widget here.
//
// A picture is a string whose characters "XANxan9" are placeholders; every other character is a
// literal that the user never types. Positions are 1-based; a caret index is the 0-based
// selection start of the edit.
#include <QChar>
#include <QString>

enum TCharCase { ecNormal, ecUpperCase, ecLowerCase };

bool EhPlaceholder(QChar Caracter);
bool EhPosicaoEditavel(const QString& Picture, int Posicao);
// The class test of the placeholder at Posicao (True for a literal position).
bool CaracterValidoPicture(QChar Caracter, const QString& Picture, int Posicao);
bool CaracterAceito(QChar Caracter, int Posicao, const QString& Picture);
bool PictureTemLiterais(const QString& Picture);
// First / last placeholder; a picture of literals only shows a message and gives 0.
int PrimeiraPosicaoEditavel(const QString& Picture);
int UltimaPosicaoEditavel(const QString& Picture);
// The nearest placeholder at or before Posicao, 0 when none.
int PosicaoEditavelAnterior(const QString& Picture, int Posicao);
// The first placeholder after position Cursor+1 (the character at the caret is skipped), 0 when none.
int ProximaPosicaoEditavel(const QString& Picture, int Cursor);
// The first literal after Posicao, 0 when none.
int ProximoLiteral(const QString& Picture, int Posicao);
// Caret index in front of Posicao; 0 gives the caret after the last placeholder.
int CursorAntesDe(int Posicao, const QString& Picture);
// The same, but 0 gives the caret in front of the first placeholder.
int CursorAntesDeOuInicio(int Posicao, const QString& Picture);
// The caret index in front of the first free placeholder: the first one after the last that
// holds a character (the first placeholder when none does); -1 when the last placeholder is filled.
int CursorPrimeiraPosicaoLivre(const QString& Texto, const QString& Picture);
// The blank mask: literals in place, every placeholder a blank.
QString TextoVazioPicture(const QString& Picture);
// The characters at the placeholder positions (blanks where Texto is shorter).
QString RetiraLiterais(const QString& Texto, const QString& Picture);
QString AplicaPicture(const QString& TextoSemLiterais, const QString& Picture, bool ManterBrancos);
QString AplicaCharCase(const QString& Texto, TCharCase CharCase);
QString FormataTexto(const QString& Texto, const QString& Picture, TCharCase CharCase, bool EmDigitacao);
// May a character typed at Posicao shift the rest of its segment right?
bool PermiteInserir(int Posicao, const QString& Picture);
// May deleting at Posicao shift the rest of its segment left?
bool PermiteDeslocarEsquerda(int Posicao, const QString& Picture);
QString InsereCaracter(QChar Caracter, const QString& Texto, int Posicao, int ProximoLiteral);
QString SobrescreveCaracter(QChar Caracter, const QString& Texto, int Posicao);
QString EscreveCaracter(const QString& Texto, const QString& Picture, QChar Caracter, bool Inserindo,
                        int Posicao);
QString ApagaCaracter(const QString& Texto, const QString& Picture, int Posicao);
QString ApagaTrecho(const QString& Texto, const QString& Picture, int Inicio, int Qtde);
// Pasted characters are written without class test; literals of the picture are skipped over
// (counted in LiteraisPulados) when the pasted character differs from them.
QString ColaTexto(const QString& Texto, const QString& Picture, const QString& Colado, bool Inserindo,
                  int Posicao, int& LiteraisPulados);
QString LimitaTamanho(const QString& Texto, int Tamanho);
