; clock_digits.asm: the clock's digits written into the status text, each
; compared with the one there, in the room before the status text.
cpu 8086

; put_bcd: puts the BCD byte AL as two digits at ES:DI and steps over them
; and the colon behind them, BL to the bit of the next cell.
;   in/out: BL = the bit of the cell at DI, BH = cells changed
;   changes: AX, CL, DI
put_bcd:
    mov ah, al
    and ah, 0x0F
    mov cl, 4
    shr al, cl
    add ax, '00'
    call put_digit
    mov al, ah
    call put_digit
    scasb                       ; the colon
    shl bl, 1
.done:
    ret
