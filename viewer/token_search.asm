; token_search.asm: the search for a token over a number of lines, for hot
; keys and links, in the room before the status text.
cpu 8086

; find_token: walks from DS:SI for the token AX over at most CX line ends.
;   in:  AL = code, AH = value, CX = line limit, DS:SI = start
;   out: CF clear: DS:SI just after the token; CF set: not found
;   changes: AX, CX, DX, SI, DI, DS
find_token:
    xchg ax, dx
    call start_walk
.item:
    call walk_cells             ; the tokens only: cells never match
    test ax, ax
    jz .missing
    cmp ax, dx
    je .found
    cmp al, token_line_end
    jne .item
    loop .item
.missing:
    stc
.found:
    ret
