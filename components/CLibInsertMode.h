#pragma once
// The insert/overwrite mode shared by every masked edit of the program: the Insert key in one edit
// switches it for all of them.
class TModoInsercao {
public:
    bool Insere() const { return insere_; }
    void SetInsere(bool Valor) { insere_ = Valor; }

private:
    bool insere_ = true;
};

// The program's one mode, created on first use in insert mode.
TModoInsercao* PegaModoInsercao();
