; clock_digits.asm: the clock's digits written into the status text, each
; compared with the one there, from the right, in the room before the status
; text.
cpu 8086

; put_bcd: puts the BCD byte AL as two digits that end at ES:DI (DF set: the
; cells from the right) and steps over them and the colon before them, BL to
; the bit of the next cell.
;   in/out: BL = the bit of the cell at DI, BH = cells changed
;   changes: AX, DI
put_bcd:
    aam 16                      ; AH = tens, AL = units
    add ax, '00'
    call put_digit              ; the units
    mov al, ah
    call put_digit
    scasb                       ; the colon
    shl bl, 1
    ret

; put_digit: writes AL at ES:DI when it differs from the byte there, then
; setting the cell's bit BL in BH; steps to the next cell, to the left.
;   changes: DI, BL
put_digit:
    scasb
    je .same
    mov [di + 1], al
    or bh, bl
.same:
    shl bl, 1
    ret
